// The dump lines: a hex cell for every byte as it arrives and, when the line
// closes (after its LF or its 12th byte), the line's bytes again as text.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>

#include "byte_values.hpp"
#include "output_channel.hpp"

namespace sjdump {

inline constexpr int BYTES_PER_LINE = 12;

// Output columns in front of the text column: 38 after a line closed by LF,
// 37 after a full line (and after a last line that has no LF).
inline constexpr std::size_t TEXT_COLUMN_AT_LF = 38;
inline constexpr std::size_t TEXT_COLUMN_FULL = 37;

// Room made in the output when a dump line opens, enough for all of the
// line. Its cells, filler and text are written with fixed-size copies that
// may run past their end (the excess is overwritten or left unused): the
// filler, TEXT_COLUMN_AT_LF spaces behind the last cell, reaches furthest.
inline constexpr std::size_t DUMP_LINE_ROOM = std::size_t{3} * BYTES_PER_LINE + TEXT_COLUMN_AT_LF;

struct dump_line {
    std::array<unsigned char, BYTES_PER_LINE> line_buf{}; // the open line's bytes
    int line_len = 0;
};

constexpr unsigned char hex_digit(unsigned v) {
    return static_cast<unsigned char>("0123456789ABCDEF"[v & 0x0F]);
}

// The cell of every byte value, " XY" and a spare byte, so that a cell is
// one 4-byte copy rather than two look-ups and three stores.
inline constexpr auto HEX_CELLS = [] {
    std::array<std::array<unsigned char, 4>, 256> cells{};
    for (unsigned b = 0; b < 256; ++b) cells[b] = {' ', hex_digit(b >> 4U), hex_digit(b), ' '};
    return cells;
}();

void close_line_at_lf(dump_line& line, output_channel& out);
void close_full_line(dump_line& line, output_channel& out);

// Writes b's hex cell and, when b closes the line, the text column and the
// line end. Room for the whole dump line is made when it opens; until it
// closes, its cells stand in the buffer past out.used.
inline void dump_byte(dump_line& line, output_channel& out, unsigned char b) {
    if (line.line_len == 0) reserve(out, DUMP_LINE_ROOM);
    auto len = static_cast<std::size_t>(line.line_len);
    line.line_buf[len] = b;
    std::memcpy(out.buf.data() + out.used + 3 * len, HEX_CELLS[b].data(), 4);
    line.line_len = static_cast<int>(len + 1);
    if (b == LF) {
        close_line_at_lf(line, out);
    } else if (len + 1 == BYTES_PER_LINE) {
        close_full_line(line, out);
    }
}

// Closes a line that the input left open (its last line had no LF) like a
// full line: filler up to column 38, its bytes, a line end.
void end_dump(dump_line& line, output_channel& out);

} // namespace sjdump
