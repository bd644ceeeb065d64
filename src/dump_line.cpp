#include "dump_line.hpp"

namespace sjdump {

namespace {

// Writes the filler from the end of the line's cells up to text_column, the
// first text_len bytes of the line and CR LF, and adds the line to the
// output. None of those bytes is an LF: an LF can only end a line. The
// copies are of fixed size (they fit in DUMP_LINE_ROOM), which makes them a
// few plain stores instead of calls.
void write_text_column(dump_line& line, output_channel& out, std::size_t text_column,
                       std::size_t text_len) {
    unsigned char* start = out.buf.data() + out.used;
    std::size_t cells = 3 * static_cast<std::size_t>(line.line_len);
    std::memset(start + cells, ' ', TEXT_COLUMN_AT_LF);
    unsigned char* text = start + text_column;
    std::memcpy(text, line.line_buf.data(), BYTES_PER_LINE);
    text[text_len] = CR;
    text[text_len + 1] = LF;
    out.used += text_column + text_len + 2;
    line.line_len = 0;
}

} // namespace

void close_line_at_lf(dump_line& line, output_channel& out) {
    write_text_column(line, out, TEXT_COLUMN_AT_LF, static_cast<std::size_t>(line.line_len) - 1);
}

void close_full_line(dump_line& line, output_channel& out) {
    write_text_column(line, out, TEXT_COLUMN_FULL, BYTES_PER_LINE);
}

void end_dump(dump_line& line, output_channel& out) {
    if (line.line_len > 0) {
        write_text_column(line, out, TEXT_COLUMN_FULL, static_cast<std::size_t>(line.line_len));
    }
}

} // namespace sjdump
