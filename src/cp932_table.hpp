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

// The other way: the character that a lead byte (0x81 to 0x9F, 0xE0 to
// 0xFC) and a trail byte (0x40 to 0xFC) read as, at
// (lead's place among the leads) * CP932_TRAILS + (trail - 0x40); 0 where
// the pair is no character.
inline constexpr unsigned CP932_TRAILS = 0xFD - 0x40;
extern const std::array<std::uint16_t, std::size_t{60} * CP932_TRAILS> CP932_PAIRS;

} // namespace sjdump
