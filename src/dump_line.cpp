#include "dump_line.hpp"

#include <cstring>

namespace sjdump {

namespace {

// Fills the rest of the line's cells with spaces, plus `gap` more, then
// writes the first `text_len` bytes of the line and CR LF. None of those
// bytes is an LF: an LF can only be the last byte of a line.
void write_text_column(dump_line& line, output_channel& out, std::size_t gap,
                       std::size_t text_len) {
    std::size_t filler = 3 * static_cast<std::size_t>(BYTES_PER_LINE - line.line_len) + gap;
    unsigned char* p = out.buf.data() + out.used;
    std::memset(p, ' ', filler);
    p += filler;
    std::memcpy(p, line.line_buf.data(), text_len);
    p += text_len;
    p[0] = CR;
    p[1] = LF;
    out.used += filler + text_len + 2;
    line.line_len = 0;
}

} // namespace

void close_line_at_lf(dump_line& line, output_channel& out) {
    // Text column at column 39; the LF itself ends the output line.
    write_text_column(line, out, 2, static_cast<std::size_t>(line.line_len) - 1);
}

void close_full_line(dump_line& line, output_channel& out) {
    // Text column at column 38.
    write_text_column(line, out, 1, BYTES_PER_LINE);
}

void end_dump(dump_line& line, output_channel& out) {
    if (line.line_len > 0) write_text_column(line, out, 1, static_cast<std::size_t>(line.line_len));
}

} // namespace sjdump
