// The characters of code page 932 (Shift-JIS as Windows has it) beyond
// ASCII, each with the bytes that Windows writes for it, and what each
// pair of bytes reads as: made by
// make_cp932_table.py from the bytes that read back as that character, so
// a character that only looks like one of them (U+00A5 and the backslash,
// U+301C and U+FF5E) is not here.
#pragma once

#include <array>
#include <cstdint>

namespace sjdump {

struct cp932_entry {
    std::uint16_t code_point; // a character of the Basic Multilingual Plane
    std::uint16_t bytes;      // one byte (< 0x100), or a lead and a trail byte
};

// Sorted by code point.
extern const std::array<cp932_entry, 9274> CP932_TABLE;

// The other way: the character that a pair of bytes reads as, at
// CP932_ROW_LEN * (1 + the lead's place among the leads 0x81 to 0x9F and
// 0xE0 to 0xFC) + the trail byte; 0 where the pair is no character. Row 0
// is for a byte that leads no pair: all of it is 0.
inline constexpr unsigned CP932_ROW_LEN = 256;
extern const std::array<std::uint16_t, std::size_t{61} * CP932_ROW_LEN> CP932_PAIRS;

} // namespace sjdump
