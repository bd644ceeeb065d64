// How the view shows a character (README.md, "Reading a dump"): a character
// that would act on the terminal, or that shows nothing or moves the
// others, is a visible mark of one column; a byte that is no character,
// U+FFFD.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "mark_table.hpp"

namespace sjdump {

enum class char_kind : std::uint8_t { plain, control, hidden, broken };

struct shown_char {
    std::uint32_t code_point; // what goes to the terminal
    char_kind kind;
};

inline constexpr std::uint32_t PLACEHOLDER = 0xFFFD;
inline constexpr std::uint32_t BYTE_ORDER_MARK = 0xFEFF;
inline constexpr std::uint32_t CONTROL_PICTURES = 0x2400; // U+2400 + the byte, for C0
inline constexpr std::uint32_t SYMBOL_FOR_DELETE = 0x2421;
inline constexpr std::uint32_t C1_MARK = 0x25AF;     // WHITE VERTICAL RECTANGLE
inline constexpr std::uint32_t HIDDEN_MARK = 0x25CC; // DOTTED CIRCLE

// For each 16 code points of the Basic Multilingual Plane, whether a range
// holds any of them: most characters need only this look-up.
inline constexpr auto MARKED_SIXTEENS = [] {
    std::array<std::uint8_t, 0x10000 / 16> marked{};
    for (const mark_range& range : MARK_RANGES) {
        for (std::uint32_t cp = range.first; cp <= range.last && cp < 0x10000; ++cp) {
            marked[cp / 16] = 1;
        }
    }
    return marked;
}();

shown_char shown_as(std::uint32_t code_point);

// Rewrites the well-formed UTF-8 at text so that each character that is
// not plain is '?', as names are shown in messages, and returns the new
// length.
std::size_t hide_marked_characters(unsigned char* text, std::size_t len);

} // namespace sjdump
