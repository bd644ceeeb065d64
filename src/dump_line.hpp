// The dump lines: a hex cell for every byte as it arrives and, when the line
// closes (after its LF or its 12th byte), the line's bytes again as text.
#pragma once

#include <array>
#include <cstddef>

#include "byte_values.hpp"
#include "output_channel.hpp"

namespace sjdump {

inline constexpr int BYTES_PER_LINE = 12;

// The most output one dump line makes: 12 cells, one space, 12 bytes of text
// and CR LF; a line closed by LF makes 38 columns, 11 bytes of text and CR LF.
inline constexpr std::size_t MAX_DUMP_LINE_OUTPUT = 3 * BYTES_PER_LINE + 1 + BYTES_PER_LINE + 2;

struct dump_line {
    std::array<unsigned char, BYTES_PER_LINE> line_buf; // the open line's bytes
    int line_len = 0;
};

constexpr unsigned char hex_digit(unsigned v) {
    return static_cast<unsigned char>("0123456789ABCDEF"[v & 0x0F]);
}

void close_line_at_lf(dump_line& line, output_channel& out);
void close_full_line(dump_line& line, output_channel& out);

// Writes b's hex cell and, when b closes the line, the text column and the
// line end. The room for a whole dump line is made when it opens, so the
// bytes of the line go into the buffer unchecked.
inline void dump_byte(dump_line& line, output_channel& out, unsigned char b) {
    if (line.line_len == 0) reserve(out, MAX_DUMP_LINE_OUTPUT);
    line.line_buf[static_cast<std::size_t>(line.line_len)] = b;
    unsigned char* cell = out.buf.data() + out.used;
    cell[0] = ' ';
    cell[1] = hex_digit(b >> 4U);
    cell[2] = hex_digit(b);
    out.used += 3;
    ++line.line_len;
    if (b == LF) {
        close_line_at_lf(line, out);
    } else if (line.line_len == BYTES_PER_LINE) {
        close_full_line(line, out);
    }
}

// Closes a line that the input left open (its last line had no LF) like a
// full line: filler up to column 38, its bytes, a line end.
void end_dump(dump_line& line, output_channel& out);

} // namespace sjdump
