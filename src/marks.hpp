// How the view shows a character (README.md, "Reading a dump"): a character
// that would act on the terminal, or that shows nothing or moves the
// others, is a visible mark of one column; a byte that is no character,
// U+FFFD.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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

// The characters that the view does not send as they are, in order: each
// row's characters are shown as its mark (C0 as its control picture).
struct mark_row {
    std::uint32_t first, last;
    std::uint32_t mark;
    char_kind kind;
};

inline constexpr mark_row MARK_ROWS[] = {
    {0x0000, 0x001F, CONTROL_PICTURES, char_kind::control}, // C0, TAB and ESC among them
    {0x007F, 0x007F, SYMBOL_FOR_DELETE, char_kind::control},
    {0x0080, 0x009F, C1_MARK, char_kind::control},      // C1: CSI, NEL, OSC, ...
    {0x00AD, 0x00AD, HIDDEN_MARK, char_kind::hidden},   // soft hyphen
    {0x034F, 0x034F, HIDDEN_MARK, char_kind::hidden},   // combining grapheme joiner
    {0x061C, 0x061C, HIDDEN_MARK, char_kind::hidden},   // Arabic letter mark
    {0x115F, 0x1160, HIDDEN_MARK, char_kind::hidden},   // Hangul fillers
    {0x180E, 0x180E, HIDDEN_MARK, char_kind::hidden},   // Mongolian vowel separator
    {0x200B, 0x200F, HIDDEN_MARK, char_kind::hidden},   // zero width space to RLM
    {0x2028, 0x202E, HIDDEN_MARK, char_kind::hidden},   // separators, bidi embeddings
    {0x2060, 0x2064, HIDDEN_MARK, char_kind::hidden},   // word joiner, invisible operators
    {0x2066, 0x206F, HIDDEN_MARK, char_kind::hidden},   // bidi isolates, deprecated formats
    {0x3164, 0x3164, HIDDEN_MARK, char_kind::hidden},   // Hangul filler
    {0xFEFF, 0xFEFF, HIDDEN_MARK, char_kind::hidden},   // byte order mark, zero width
    {0xFFA0, 0xFFA0, HIDDEN_MARK, char_kind::hidden},   // half-width Hangul filler
    {0xFFF9, 0xFFFB, HIDDEN_MARK, char_kind::hidden},   // interlinear annotation
    {0xE0000, 0xE007F, HIDDEN_MARK, char_kind::hidden}, // tags
};

// For each 16 code points of the Basic Multilingual Plane, whether a row
// holds any of them: most characters need only this look-up.
inline constexpr auto MARKED_SIXTEENS = [] {
    std::array<std::uint8_t, 0x10000 / 16> marked{};
    for (const mark_row& row : MARK_ROWS) {
        for (std::uint32_t cp = row.first; cp <= row.last && cp < 0x10000; ++cp) {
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
