// How the view reads a file's bytes: the decoders of code page 932 and
// UTF-8, and the detection of which one a file is written in (README.md,
// "The encoding").
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "cp932_table.hpp"
#include "text_input.hpp"

namespace sjdump {

enum class text_encoding : std::uint8_t { cp932, utf8 };

// The name that the file line gives the encoding.
const char* encoding_name(text_encoding encoding);

// One character read from bytes: its code point and length, or that the
// bytes are no character (bad: len bytes, the longest start of one, make
// one placeholder) or the start of one that goes on beyond them (cut).
// Code page 932 reads a lead byte whose pair is no character as one
// placeholder with the byte after it, unless that byte is ASCII, which is
// then read again, as the WHATWG Encoding Standard's decoder does.
struct decoded {
    enum state_t : std::uint8_t { ok, bad, cut } state;
    std::uint32_t code_point;
    std::size_t len;
};

inline bool continues(unsigned char b) { return (b & 0xC0) == 0x80; }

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
inline constexpr auto CP932_ROWS = [] {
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
    if (cp != 0) return {decoded::ok, cp, 2};
    // No character: the byte after the lead goes with it, unless it is
    // ASCII, which is read again.
    return {decoded::bad, 0, p[1] < 0x80 ? std::size_t{1} : std::size_t{2}};
}

inline decoded decode_char(const unsigned char* p, std::size_t n, text_encoding encoding) {
    return encoding == text_encoding::utf8 ? decode_utf8(p, n) : decode_cp932(p, n);
}

// The encoding of a file, from its first block: UTF-8 when it starts with
// the byte order mark; else the reading, UTF-8 or code page 932, that makes
// more of its bytes beyond ASCII into text (its bytes in characters of the
// kinds text is made of, less its bytes that are none), code page 932 on a
// tie. Text is, in UTF-8, characters of three or four bytes and Latin
// letters among ASCII; in code page 932, symbols, kana and the first level
// of kanji, and half-width katakana not glued to Latin letters, of which a
// word between words of Latin letters counts for nothing. A character cut
// by the block's end counts for neither.
text_encoding detect_encoding(const unsigned char* block, std::size_t len);

// The length of the ASCII at the start of block.
std::size_t ascii_prefix(const unsigned char* block, std::size_t len);

// How far a file whose start is ASCII alone is read on for bytes beyond
// ASCII, before the dump, to tell its encoding.
inline constexpr std::size_t READ_ON_LIMIT = std::size_t{16} * 1024 * 1024;

// How much of the ASCII before a first block's missing evidence (bytes
// beyond ASCII read on, or a character finished) is read with it: the word
// that a letter stands in or beside.
inline constexpr std::size_t EVIDENCE_CONTEXT = 64;

// The encoding of the input, from its first block as the dump reads it
// (CRs dropped, up to the first Ctrl-Z), the first one whole: a pipe is
// waited for, until it ends, fills the block or pauses (QUIET_MS) after
// some bytes. A regular file whose first block has no evidence (ASCII
// alone, or ASCII and a UTF-8 character that the block's end cuts) is read
// on to its first bytes beyond ASCII, which are read as a block of their
// own with the EVIDENCE_CONTEXT bytes before them, then read again from its
// start; a pipe's cut character is finished from the bytes after the block
// and read with the same bytes before it; a pipe's or a longer file's ASCII
// is code page 932. Typed input (a terminal) is in the terminal's character
// set, and nothing is read. `at` is set to the first block to dump.
text_encoding detect_input_encoding(text_input& in, input_cursor& at);

} // namespace sjdump
