#include "charset_sink.hpp"

#include <cerrno>

#include "bounds_check.hpp"
#include "utf8.hpp"

namespace sjdump {

namespace {

// The most bytes that iconv makes of one character, in any set.
constexpr std::size_t CONVERTED_ROOM = 16;

bool continues(unsigned char b) { return (b & 0xC0) == 0x80; }

void put_out(charset_sink& sink, unsigned char b) {
    check_bounds(sink.out_len < CHARSET_ROOM);
    sink.out[sink.out_len++] = b;
}

// One whole UTF-8 character of the view, in the terminal's set. A C1
// control, which some sets (EUC-JP) would pass on as the control itself,
// and anything that would come out as an ASCII control, fall back too.
void put_character(charset_sink& sink, const unsigned char* c, std::size_t len) {
    bool c1 = c[0] == 0xC2 && c[1] < 0xA0;
    if (!sink.converts || c1) {
        put_out(sink, CHARSET_FALLBACK);
        return;
    }
    unsigned char converted[CONVERTED_ROOM];
    char* in = const_cast<char*>(reinterpret_cast<const char*>(c)); // NOLINT: iconv only reads
    char* to = reinterpret_cast<char*>(converted);
    std::size_t in_left = len;
    std::size_t to_left = sizeof converted;
    std::size_t done = iconv(sink.converter, &in, &in_left, &to, &to_left);
    std::size_t n = sizeof converted - to_left;
    bool control = n == 1 && (converted[0] < 0x20 || converted[0] == 0x7F);
    if (done == static_cast<std::size_t>(-1) || n == 0 || control) {
        iconv(sink.converter, nullptr, nullptr, nullptr, nullptr);
        put_out(sink, CHARSET_FALLBACK);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) put_out(sink, converted[i]);
}

// Hands the converted bytes on; false when the next sink fails.
bool hand_on(charset_sink& sink) {
    const unsigned char* next = sink.out.data();
    std::size_t left = sink.out_len;
    sink.out_len = 0;
    while (left > 0) {
        long n = sink.next.write(sink.next.context, next, left);
        if (n <= 0 || static_cast<std::size_t>(n) > left) {
            if (n >= 0) errno = EIO;
            return false;
        }
        next += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Ends the character that a piece before cut, with the bytes that continue
// it here; returns how many of buf it took. A byte that does not continue
// it ends it as a broken one.
std::size_t finish_pending(charset_sink& sink, const unsigned char* buf, std::size_t size) {
    std::size_t need = utf8_length_of_lead(sink.pending[0]);
    std::size_t i = 0;
    while (i < size && sink.pending_len < need && continues(buf[i])) {
        sink.pending[sink.pending_len++] = buf[i++];
    }
    if (sink.pending_len == need) {
        put_character(sink, sink.pending, need);
    } else if (i == size) {
        return i;
    } else {
        put_out(sink, CHARSET_FALLBACK);
    }
    sink.pending_len = 0;
    return i;
}

} // namespace

bool open_charset(charset_sink& sink, const char* codeset, byte_sink next) {
    sink.next = next;
    sink.converter = iconv_open(codeset, "UTF-8");
    sink.converts = sink.converter != reinterpret_cast<iconv_t>(-1); // NOLINT: iconv's failure
    return sink.converts;
}

void close_charset(charset_sink& sink) {
    if (sink.converts) iconv_close(sink.converter);
    sink.converts = false;
}

long write_charset(void* context, const unsigned char* buf, std::size_t size) {
    auto& sink = *static_cast<charset_sink*>(context);
    std::size_t i = sink.pending_len > 0 ? finish_pending(sink, buf, size) : 0;
    while (i < size) {
        if (CHARSET_ROOM - sink.out_len < CONVERTED_ROOM && !hand_on(sink)) return -1;
        unsigned char b = buf[i];
        // ASCII, the view's colour escapes and its CR LF among it, is the
        // same in every set that a locale may have.
        if (b < 0x80) {
            put_out(sink, b);
            ++i;
            continue;
        }
        std::size_t len = utf8_length_of_lead(b);
        std::size_t have = 1;
        while (have < len && i + have < size && continues(buf[i + have])) ++have;
        if (have == len && b >= 0xC2 && b <= 0xF4) {
            put_character(sink, buf + i, len);
        } else if (i + have == size && have < len && b >= 0xC2 && b <= 0xF4) {
            for (std::size_t k = 0; k < have; ++k) sink.pending[k] = buf[i + k];
            sink.pending_len = have;
        } else {
            put_out(sink, CHARSET_FALLBACK);
            if (b < 0xC2 || b > 0xF4) have = 1;
        }
        i += have;
    }
    if (!hand_on(sink)) return -1;
    return static_cast<long>(size);
}

} // namespace sjdump
