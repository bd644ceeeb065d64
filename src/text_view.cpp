#include "text_view.hpp"

#include <bit>
#include <cstring>

#include "cp932_table.hpp"

namespace sjdump {

namespace {

constexpr std::uint32_t PLACEHOLDER = 0xFFFD;
constexpr std::uint32_t BYTE_ORDER_MARK = 0xFEFF;

bool continues(unsigned char b) { return (b & 0xC0) == 0x80; }

// Well-formed UTF-8 only: no overlong forms, surrogates or values beyond
// U+10FFFF.
inline decoded decode_utf8(const unsigned char* p, std::size_t n) {
    unsigned b = p[0];
    if (b < 0x80) return {decoded::ok, b, 1};
    std::size_t len = 0;
    std::uint32_t cp = 0;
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
        return {decoded::bad, 0, 1};
    }
    for (std::size_t i = 1; i < len; ++i) {
        if (i == n) return {decoded::cut, 0, n};
        bool fits = i == 1 ? p[i] >= low && p[i] <= high : continues(p[i]);
        if (!fits) return {decoded::bad, 0, i};
        cp = (cp << 6) | (p[i] & 0x3FU);
    }
    return {decoded::ok, cp, len};
}

constexpr bool is_lead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Where each byte's row of CP932_PAIRS starts: row 0, all of it no
// character, for the bytes that lead no pair.
constexpr auto CP932_ROWS = [] {
    std::array<std::uint16_t, 256> rows{};
    unsigned row = 0;
    for (unsigned b = 0; b < 256; ++b) {
        if (is_lead(b)) rows[b] = static_cast<std::uint16_t>(++row * CP932_ROW_LEN);
    }
    return rows;
}();
static_assert(CP932_ROWS[0xFC] == 60 * CP932_ROW_LEN);

inline decoded decode_cp932(const unsigned char* p, std::size_t n) {
    unsigned b = p[0];
    if (b < 0x80) return {decoded::ok, b, 1};
    if (b >= 0xA1 && b <= 0xDF) return {decoded::ok, 0xFF61 + (b - 0xA1), 1}; // half-width kana
    if (!is_lead(b)) return {decoded::bad, 0, 1}; // 0x80, 0xA0, 0xFD to 0xFF
    if (n < 2) return {decoded::cut, 0, 1};
    std::uint32_t cp = CP932_PAIRS[CP932_ROWS[b] + p[1]];
    if (cp == 0) return {decoded::bad, 0, 1};
    return {decoded::ok, cp, 2};
}

} // namespace

view_asked asked_view(const char* variable) {
    if (variable == nullptr) return view_asked::unset;
    if (std::strcmp(variable, "text") == 0) return view_asked::text;
    if (std::strcmp(variable, "bytes") == 0) return view_asked::bytes;
    return view_asked::unset;
}

const char* encoding_name(text_encoding encoding) {
    return encoding == text_encoding::utf8 ? "UTF-8" : "Shift-JIS";
}

decoded decode_char(const unsigned char* p, std::size_t n, text_encoding encoding) {
    return encoding == text_encoding::utf8 ? decode_utf8(p, n) : decode_cp932(p, n);
}

text_encoding detect_encoding(const unsigned char* block, std::size_t len, bool more_may_follow) {
    if (len >= 3 && block[0] == 0xEF && block[1] == 0xBB && block[2] == 0xBF) {
        return text_encoding::utf8;
    }
    bool beyond_ascii = false;
    for (std::size_t i = 0; i < len;) {
        decoded d = decode_utf8(block + i, len - i);
        if (d.state == decoded::bad) return text_encoding::cp932;
        if (d.state == decoded::cut)
            return more_may_follow ? text_encoding::utf8 : text_encoding::cp932;
        beyond_ascii = beyond_ascii || d.len > 1;
        i += d.len;
    }
    return beyond_ascii ? text_encoding::utf8 : text_encoding::cp932;
}

std::size_t put_utf8(std::uint32_t code_point, unsigned char* out) {
    std::uint32_t cp = code_point;
    if (cp < 0x80) {
        out[0] = static_cast<unsigned char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
    out[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 4;
}

namespace {

constexpr std::uint64_t HIGH_BITS = 0x8080808080808080U;

// Copies the ASCII at p, up to 8 bytes and no more than left, as one word
// (what the copy writes past it is overwritten next, or unused), and
// returns how many bytes it copied. p must be readable for 8 bytes.
std::size_t copy_ascii(const unsigned char* p, std::size_t left, unsigned char* at) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    std::memcpy(at, &word, 8);
    auto ascii = static_cast<std::size_t>(std::countr_zero(word & HIGH_BITS)) / 8;
    return ascii < left ? ascii : left;
}

// The text of a line in UTF-8: the decoder is inlined here. run must be
// readable for VIEW_READS_PAST bytes past its end.
std::size_t show_utf8(view_carry& carry, const unsigned char* run, std::size_t n,
                      bool cut_may_go_on, unsigned char* out) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < n;) {
        // ASCII, most of any text, is itself.
        if (run[i] < 0x80) {
            std::size_t ascii = copy_ascii(run + i, n - i, out + at);
            at += ascii;
            i += ascii;
            continue;
        }
        // So is a well-formed character of three bytes whose first byte
        // allows any two continuation bytes: kana and kanji among them.
        unsigned b = run[i];
        if (((b >= 0xE1 && b <= 0xEC) || b == 0xEE) && i + 2 < n && continues(run[i + 1]) &&
            continues(run[i + 2])) {
            std::memcpy(out + at, run + i, 3);
            at += 3;
            i += 3;
            continue;
        }
        decoded d = decode_utf8(run + i, n - i);
        if (d.state == decoded::cut && cut_may_go_on) {
            // Shown on the next line; a space here for each of its bytes.
            carry.len = n - i;
            std::memcpy(carry.bytes.data(), run + i, carry.len);
            std::memset(out + at, ' ', carry.len);
            return at + carry.len;
        }
        if (d.state == decoded::ok) {
            if (d.code_point != BYTE_ORDER_MARK) at += put_utf8(d.code_point, out + at);
        } else {
            at += put_utf8(PLACEHOLDER, out + at);
        }
        i += d.len;
    }
    return at;
}

// The UTF-8 of a character of the Basic Multilingual Plane beyond ASCII as
// one word, its first byte lowest and its length in the top byte, which one
// 4-byte store writes.
constexpr std::uint32_t packed_utf8(std::uint32_t cp) {
    if (cp < 0x800) return (0xC0 | (cp >> 6)) | ((0x80 | (cp & 0x3F)) << 8) | (2U << 24);
    return (0xE0 | (cp >> 12)) | ((0x80 | ((cp >> 6) & 0x3F)) << 8) | ((0x80 | (cp & 0x3F)) << 16) |
           (3U << 24);
}

// Each byte beyond ASCII read alone: a half-width katakana, else U+FFFD (a
// lead byte whose pair is no character, and the bytes that are none).
constexpr auto CP932_SINGLES = [] {
    std::array<std::uint32_t, 256> singles{};
    for (unsigned b = 0x80; b < 0x100; ++b) {
        bool kana = b >= 0xA1 && b <= 0xDF;
        singles[b] = packed_utf8(kana ? 0xFF61 + (b - 0xA1) : PLACEHOLDER);
    }
    return singles;
}();

// The text of a line in code page 932: decode_cp932 as table look-ups, with
// one test for ASCII and one for a pair that is a character. run must be
// readable for VIEW_READS_PAST bytes past its end.
std::size_t show_cp932(view_carry& carry, const unsigned char* run, std::size_t n,
                       bool cut_may_go_on, unsigned char* out) {
    const unsigned char* p = run;
    const unsigned char* end = run + n;
    unsigned char* at = out;
    while (p != end) {
        if (*p < 0x80) {
            std::size_t ascii = copy_ascii(p, static_cast<std::size_t>(end - p), at);
            at += ascii;
            p += ascii;
            continue;
        }
        unsigned b = *p++;
        std::uint32_t shown;
        if (p != end) {
            std::uint32_t cp = CP932_PAIRS[CP932_ROWS[b] + *p];
            if (cp != 0) {
                shown = packed_utf8(cp);
                ++p;
            } else {
                shown = CP932_SINGLES[b];
            }
        } else if (cut_may_go_on && is_lead(b)) {
            // The line's last byte, cut from its trail: shown on the next
            // line, with a space here.
            carry.bytes[0] = static_cast<unsigned char>(b);
            carry.len = 1;
            *at++ = ' ';
            break;
        } else {
            shown = CP932_SINGLES[b];
        }
        std::memcpy(at, &shown, 4); // the 4th byte is overwritten next, or unused
        at += shown >> 24;
    }
    return static_cast<std::size_t>(at - out);
}

} // namespace

std::size_t view_text(view_carry& carry, const view_line_bytes& line, std::size_t len,
                      text_encoding encoding, bool cut_may_go_on, unsigned char* out) {
    // The carried bytes and the line's, read as one run.
    std::array<unsigned char, 3 + 12 + VIEW_READS_PAST> joined; // NOLINT: filled before it is read
    const unsigned char* run = line.data();
    std::size_t n = len;
    if (carry.len > 0) {
        std::memcpy(joined.data(), carry.bytes.data(), carry.len);
        std::memcpy(joined.data() + carry.len, line.data(), len);
        std::memset(joined.data() + carry.len + len, 0, VIEW_READS_PAST);
        run = joined.data();
        n = carry.len + len;
        carry.len = 0;
    }
    return encoding == text_encoding::utf8 ? show_utf8(carry, run, n, cut_may_go_on, out)
                                           : show_cp932(carry, run, n, cut_may_go_on, out);
}

} // namespace sjdump
