// The dump line's shape, shared by the bytes run and the view: 12 bytes to a
// line, a hex cell of three columns for each, then the text column.
// Includes nothing, so that every header can take it.
#pragma once

namespace sjdump {

using layout_size = decltype(sizeof 0); // std::size_t, without a header

inline constexpr layout_size BYTES_PER_LINE = 12;

// A byte's hex cell: a space and two digits.
inline constexpr layout_size CELL_WIDTH = 3;

// Output columns in front of the text column: 38 after a line closed by LF,
// 37 after a full line (and after a last line that has no LF).
inline constexpr layout_size TEXT_COLUMN_AT_LF = 38;
inline constexpr layout_size TEXT_COLUMN_FULL = 37;
static_assert(TEXT_COLUMN_FULL == CELL_WIDTH * BYTES_PER_LINE + 1);

constexpr unsigned char hex_digit(unsigned v) {
    return static_cast<unsigned char>("0123456789ABCDEF"[v & 0x0F]);
}

// The cell of every byte value, " XY" and a space, so that a cell is one
// 4-byte copy rather than two look-ups and three stores. The space is
// overwritten by the next cell, and behind the 12th cell it is the one space
// in front of a full line's text column.
struct hex_cell_table {
    unsigned char cells[256][4];
};
inline constexpr hex_cell_table HEX_CELLS = [] {
    hex_cell_table table{};
    for (unsigned b = 0; b < 256; ++b) {
        table.cells[b][0] = ' ';
        table.cells[b][1] = hex_digit(b >> 4U);
        table.cells[b][2] = hex_digit(b);
        table.cells[b][3] = ' ';
    }
    return table;
}();

} // namespace sjdump
