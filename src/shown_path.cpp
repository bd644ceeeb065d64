#include "shown_path.hpp"

#include <algorithm>
#include <cstring>

#include "text_view.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include "cp932_table.hpp"
#endif

namespace sjdump {

namespace {

// A control byte of a name (a newline, an escape) would split a message
// into two lines or reach the terminal as a command: it shows as '?'. No
// second byte of a code page 932 character is below 0x40 or 0x7F, so no
// character is touched.
std::size_t without_controls(unsigned char* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (out[i] < 0x20 || out[i] == 0x7F) out[i] = '?';
    }
    return n;
}

} // namespace

#ifdef _WIN32

shown_path start_shown_path(const wchar_t* path) { return {path, false}; }

std::size_t next_shown_piece(shown_path& at, unsigned char* out) {
    // Code page 932 itself, not the ANSI code page, so that the line is the
    // same on a Japanese, an English or a UTF-8 system. A UTF-16 unit takes
    // at most 2 bytes; a piece never ends between the two units of a
    // surrogate pair.
    constexpr int UNITS = SHOWN_PIECE_ROOM / 2;
    const wchar_t* path = at.next;
    int units = 0;
    while (units < UNITS && path[units] != L'\0') ++units;
    if (units == 0) return 0;
    if (units == UNITS && IS_HIGH_SURROGATE(path[units - 1])) --units;
    at.next += units;
    char* bytes = reinterpret_cast<char*>(out);
    // WC_NO_BEST_FIT_CHARS: no look-alike for a character that the code
    // page lacks (U+00A5 as the backslash).
    int len = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, path, units, bytes,
                                  static_cast<int>(SHOWN_PIECE_ROOM), nullptr, nullptr);
    if (len > 0) return without_controls(out, static_cast<std::size_t>(len));
    // No code page 932 on this system: a '?' for each unit.
    std::fill_n(out, units, '?');
    return static_cast<std::size_t>(units);
}

std::size_t next_text_piece(shown_path& at, unsigned char* out) {
    // A UTF-16 unit takes at most 3 bytes of UTF-8, a pair 4.
    constexpr int UNITS = SHOWN_PIECE_ROOM / 3;
    const wchar_t* path = at.next;
    int units = 0;
    while (units < UNITS && path[units] != L'\0') ++units;
    if (units == 0) return 0;
    if (units == UNITS && IS_HIGH_SURROGATE(path[units - 1])) --units;
    at.next += units;
    int len = WideCharToMultiByte(CP_UTF8, 0, path, units, reinterpret_cast<char*>(out),
                                  static_cast<int>(SHOWN_PIECE_ROOM), nullptr, nullptr);
    return without_controls(out, len > 0 ? static_cast<std::size_t>(len) : 0);
}

#else

unsigned cp932_bytes(unsigned code_point) {
    const auto* at =
        std::lower_bound(CP932_TABLE.begin(), CP932_TABLE.end(), code_point,
                         [](const cp932_entry& e, unsigned cp) { return e.code_point < cp; });
    return at != CP932_TABLE.end() && at->code_point == code_point ? at->bytes : 0;
}

namespace {

constexpr unsigned NOT_UTF8 = 0xFFFFFFFF;

bool continues(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes one UTF-8 character at p, which is not at the end, and moves p
// behind it; NOT_UTF8 (p unmoved) when the bytes are not a well-formed
// character: no overlong forms, surrogates or values beyond U+10FFFF.
unsigned decode_utf8(const unsigned char*& p) {
    const unsigned char* s = p;
    unsigned b = s[0];
    if (b < 0x80) {
        ++p;
        return b;
    }
    std::size_t len = 0;
    unsigned cp = 0;
    unsigned low = 0x80, high = 0xBF; // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2, cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3, cp = b & 0x0F;
        if (b == 0xE0) low = 0xA0;
        if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4, cp = b & 0x07;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F;
    } else {
        return NOT_UTF8;
    }
    if (s[1] < low || s[1] > high) return NOT_UTF8; // a zero byte ends here too
    for (std::size_t i = 1; i < len; ++i) {
        if (!continues(s[i])) return NOT_UTF8;
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    p += len;
    return cp;
}

} // namespace

shown_path start_shown_path(const char* path) {
    const auto* p = reinterpret_cast<const unsigned char*>(path);
    while (*p != 0) {
        if (decode_utf8(p) == NOT_UTF8) return {path, true};
    }
    return {path, false};
}

std::size_t next_shown_piece(shown_path& at, unsigned char* out) {
    const auto* p = reinterpret_cast<const unsigned char*>(at.next);
    std::size_t n = 0;
    if (at.as_bytes) {
        while (n < SHOWN_PIECE_ROOM && p[n] != 0) out[n] = p[n], ++n;
        at.next += n;
        return without_controls(out, n);
    }
    // A character gives at most 2 bytes.
    while (n + 2 <= SHOWN_PIECE_ROOM && *p != 0) {
        unsigned cp = decode_utf8(p);
        if (cp == NOT_UTF8) { // not from start_shown_path: the byte as it is
            out[n++] = *p++;
        } else if (cp < 0x80) {
            out[n++] = static_cast<unsigned char>(cp);
        } else if (cp > 0xFFFF) {
            // Two '?', as the Windows program shows its two UTF-16 units:
            // one file line for one name on both systems.
            out[n++] = '?';
            out[n++] = '?';
        } else if (unsigned bytes = cp932_bytes(cp); bytes == 0) {
            out[n++] = '?';
        } else if (bytes < 0x100) {
            out[n++] = static_cast<unsigned char>(bytes);
        } else {
            out[n++] = static_cast<unsigned char>(bytes >> 8);
            out[n++] = static_cast<unsigned char>(bytes);
        }
    }
    at.next = reinterpret_cast<const char*>(p);
    return without_controls(out, n);
}

std::size_t next_text_piece(shown_path& at, unsigned char* out) {
    const auto* p = reinterpret_cast<const unsigned char*>(at.next);
    std::size_t n = 0;
    if (!at.as_bytes) { // UTF-8 already, as the user typed it
        while (n < SHOWN_PIECE_ROOM && p[n] != 0) out[n] = p[n], ++n;
        at.next += n;
        return without_controls(out, n);
    }
    std::size_t left = std::strlen(at.next);
    // A byte gives at most 3 bytes of UTF-8.
    while (n + 3 <= SHOWN_PIECE_ROOM && left > 0) {
        decoded d = decode_char(p, left, text_encoding::cp932);
        n += put_utf8(d.state == decoded::ok ? d.code_point : 0xFFFD, out + n);
        p += d.len;
        left -= d.len;
    }
    at.next = reinterpret_cast<const char*>(p);
    return without_controls(out, n);
}

#endif

} // namespace sjdump
