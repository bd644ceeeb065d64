#include "encoding.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace sjdump {

const char* encoding_name(text_encoding encoding) {
    return encoding == text_encoding::utf8 ? "UTF-8" : "Shift-JIS";
}

std::size_t ascii_prefix(const unsigned char* block, std::size_t len) {
    std::size_t i = 0;
    while (i < len && block[i] < 0x80) ++i;
    return i;
}

namespace {

constexpr bool is_ascii_letter(unsigned b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

struct byte_range {
    unsigned low, high;
};

// The lead bytes of the code page 932 characters that Japanese text is
// made of: symbols, full-width digits and letters, kana, Greek and Cyrillic
// (0x81 to 0x84), and the first level of kanji (0x88 to 0x98). UTF-8 read
// as code page 932 mostly makes pairs led by 0xE3 to 0xE9: the second level.
constexpr byte_range CP932_TEXT_LEADS[] = {{0x81, 0x84}, {0x88, 0x98}};

// The Latin letters of two bytes in UTF-8, but the signs x and / among them.
constexpr bool is_latin_letter(std::uint32_t cp) {
    return cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7;
}

constexpr bool is_half_width_kana(std::uint32_t cp) { return cp >= 0xFF61 && cp <= 0xFF9F; }

// A run of letters of the kind that the other reading makes of the same
// bytes: Latin letters in UTF-8, half-width katakana in code page 932.
bool is_run_letter(const decoded& d, text_encoding encoding) {
    if (d.state != decoded::ok) return false;
    return encoding == text_encoding::utf8 ? d.len == 2 && is_latin_letter(d.code_point)
                                           : is_half_width_kana(d.code_point);
}

// Spaces and ASCII punctuation: what stands between words.
constexpr bool is_separator(unsigned b) {
    bool digit = b >= '0' && b <= '9';
    return b == '\t' || (b >= ' ' && b < 0x7F && !digit && !is_ascii_letter(b));
}

// The nearest byte before block[at], and from block[at] on, past spaces and
// punctuation; 0 at the block's edge.
unsigned word_byte_before(const unsigned char* block, std::size_t at) {
    while (at > 0 && is_separator(block[at - 1])) --at;
    return at > 0 ? block[at - 1] : 0;
}
unsigned word_byte_after(const unsigned char* block, std::size_t len, std::size_t at) {
    while (at < len && is_separator(block[at])) ++at;
    return at < len ? block[at] : 0;
}

// What a run of letters, block[from, to), weighs. Latin letters stand among
// ASCII: inside a word, or a word of their own. Half-width katakana glued
// to Latin letters is no Japanese word but the other reading's accented
// letter; a word of it between words of Latin letters (`Lui ﾃｨ qui`) is
// neither.
std::ptrdiff_t run_weight(const unsigned char* block, std::size_t len, std::size_t from,
                          std::size_t to, text_encoding encoding) {
    auto n = static_cast<std::ptrdiff_t>(to - from);
    unsigned before = from > 0 ? block[from - 1] : 0;
    unsigned after = to < len ? block[to] : 0;
    if (encoding == text_encoding::utf8) return before < 0x80 && after < 0x80 ? n : 0;
    if (is_ascii_letter(before) || is_ascii_letter(after)) return -n;
    bool among_latin_words = is_ascii_letter(word_byte_before(block, from)) &&
                             is_ascii_letter(word_byte_after(block, len, to));
    return among_latin_words ? 0 : n;
}

// What one character beyond ASCII, outside a run, weighs: its bytes when
// it is of a kind that text is made of; in UTF-8 none for the other
// characters of two bytes, which chance makes as often; less its bytes when
// it is no character, or a pair of code page 932 that text seldom has.
std::ptrdiff_t character_weight(const unsigned char* p, const decoded& d, text_encoding encoding) {
    auto n = static_cast<std::ptrdiff_t>(d.len);
    if (d.state == decoded::bad) return -n;
    if (encoding == text_encoding::utf8) return d.len >= 3 ? n : 0;
    bool text =
        std::any_of(std::begin(CP932_TEXT_LEADS), std::end(CP932_TEXT_LEADS),
                    [lead = p[0]](const byte_range& r) { return lead >= r.low && lead <= r.high; });
    return text ? n : -n;
}

// How much of the block's bytes beyond ASCII a reading makes into text; a
// character cut by the block's end counts for nothing, and `len` is set to
// where it starts.
std::ptrdiff_t text_weight(const unsigned char* block, std::size_t& len, text_encoding encoding) {
    std::ptrdiff_t weight = 0;
    std::size_t run_start = 0, run_bytes = 0;
    std::size_t i = 0;
    while (i < len) {
        decoded d = block[i] < 0x80 ? decoded{decoded::ok, block[i], 1}
                                    : decode_char(block + i, len - i, encoding);
        if (d.state == decoded::cut) break;
        bool in_run = block[i] >= 0x80 && is_run_letter(d, encoding);
        if (in_run && run_bytes == 0) run_start = i;
        if (in_run) {
            run_bytes += d.len;
        } else {
            if (run_bytes > 0) {
                weight += run_weight(block, len, run_start, run_start + run_bytes, encoding);
                run_bytes = 0;
            }
            if (block[i] >= 0x80) weight += character_weight(block + i, d, encoding);
        }
        i += d.len;
    }
    if (run_bytes > 0) weight += run_weight(block, len, run_start, run_start + run_bytes, encoding);
    len = i;
    return weight;
}

} // namespace

text_encoding detect_encoding(const unsigned char* block, std::size_t len) {
    if (len >= 3 && block[0] == 0xEF && block[1] == 0xBB && block[2] == 0xBF) {
        return text_encoding::utf8;
    }
    // Both readings weigh the same bytes: those before a UTF-8 character
    // that the end cuts, which code page 932 may read as a pair. A tie, as
    // for ASCII alone, is code page 932.
    std::ptrdiff_t utf8 = text_weight(block, len, text_encoding::utf8);
    return utf8 > text_weight(block, len, text_encoding::cp932) ? text_encoding::utf8
                                                                : text_encoding::cp932;
}

namespace {

// Where the evidence of a block starts (its first byte beyond ASCII), when
// the block has none to give: ASCII alone, or ASCII and then the start of a
// UTF-8 character that the block's end cuts. len when it has.
std::size_t evidence_missing_from(const unsigned char* block, std::size_t len) {
    std::size_t ascii = ascii_prefix(block, len);
    if (ascii == len) return ascii;
    return decode_utf8(block + ascii, len - ascii).state == decoded::cut ? ascii : len + 1;
}

// Where the ASCII read with a block's first evidence starts: up to
// EVIDENCE_CONTEXT bytes before `at`, so that a letter there is judged in
// its word.
std::size_t context_from(std::size_t at) { return at - std::min(at, EVIDENCE_CONTEXT); }

// The cut character at the end of a pipe's first block, finished from the
// bytes after the block, which must come anyway, and the one character
// decides, with the ASCII before it; those bytes are handed out after the
// block.
text_encoding finish_cut_character(text_input& in, const unsigned char* block, std::size_t cut_at,
                                   std::size_t len) {
    std::array<unsigned char, EVIDENCE_CONTEXT + 4> bytes{};
    std::size_t from = context_from(cut_at);
    std::size_t n = len - from;
    std::memcpy(bytes.data(), block + from, n);
    std::size_t character = cut_at - from;
    while (n < bytes.size() &&
           decode_utf8(bytes.data() + character, n - character).state == decoded::cut) {
        int b = read_past_block(in);
        if (b == END_OF_INPUT) break;
        bytes[n++] = static_cast<unsigned char>(b);
    }
    return detect_encoding(bytes.data(), n);
}

} // namespace

text_encoding detect_input_encoding(text_input& in, input_cursor& at) {
    if (in.typed) {
        // Each line is shown as it is typed: nothing is waited for.
        at = input_cursor{};
        return in.typed_shift_jis ? text_encoding::cp932 : text_encoding::utf8;
    }
    at = read_full_block(in);
    auto len = static_cast<std::size_t>(at.end - at.next);
    std::size_t missing = evidence_missing_from(at.next, len);
    if (missing > len || in.ended) return detect_encoding(at.next, len);
    if (!can_rewind(in)) {
        if (missing == len) return detect_encoding(at.next, len);
        return finish_cut_character(in, at.next, missing, len);
    }
    // A file is read on; the ASCII before the evidence to come, and a cut
    // character, are kept for the bytes that follow.
    text_encoding encoding = text_encoding::cp932;
    std::size_t kept = len - context_from(missing);
    std::memmove(in.block.data(), at.next + context_from(missing), kept);
    for (std::size_t read = len; read < READ_ON_LIMIT && !in.ended;) {
        input_cursor more = read_full_block(in, kept);
        len = static_cast<std::size_t>(more.end - more.next);
        // Where the limit falls in this block: bytes beyond ASCII past it
        // are not looked at.
        std::size_t limit = std::min(len, kept + (READ_ON_LIMIT - read));
        read += len - kept;
        if (limit < len && ascii_prefix(more.next, len) >= limit) break;
        missing = evidence_missing_from(more.next, len);
        if (missing > len) {
            std::size_t from = context_from(ascii_prefix(more.next, len));
            std::memmove(in.block.data(), more.next + from, len - from);
            more = read_full_block(in, len - from);
            encoding = detect_encoding(more.next, static_cast<std::size_t>(more.end - more.next));
            break;
        }
        kept = len - context_from(missing);
        std::memmove(in.block.data(), more.next + context_from(missing), kept);
    }
    // A read error on the way is met again, and said, by the dump.
    at = rewind(in) ? read_full_block(in) : input_cursor{};
    return encoding;
}

} // namespace sjdump
