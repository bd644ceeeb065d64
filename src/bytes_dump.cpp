#include "bytes_dump.hpp"

#include <array>
#include <cstddef>

#include "bounds_check.hpp"
#include "byte_values.hpp"
#include "layout.hpp"

namespace sjdump {

namespace {

// Room made in the output for a dump line before its first byte arrives,
// enough for all of the line. Its cells, filler and text are written with
// fixed-size copies that may run past their end (the excess is overwritten
// or left unused): the filler, TEXT_COLUMN_AT_LF spaces behind the last
// cell, reaches furthest.
constexpr std::size_t DUMP_LINE_ROOM = CELL_WIDTH * BYTES_PER_LINE + TEXT_COLUMN_AT_LF;

// The furthest byte of every write of a dump line, counted from the start of
// its room, stays inside the room, and the room inside the output buffer:
// a cell of 4 bytes behind 11 cells;
static_assert(CELL_WIDTH * (BYTES_PER_LINE - 1) + 4 <= DUMP_LINE_ROOM);
// the filler behind 12 cells, when an LF is the 12th byte;
static_assert(CELL_WIDTH * BYTES_PER_LINE + TEXT_COLUMN_AT_LF <= DUMP_LINE_ROOM);
// line_buf, which is the text of a full line, and its CR LF;
static_assert(TEXT_COLUMN_FULL + BYTES_PER_LINE + 2 <= DUMP_LINE_ROOM);
// the 12 bytes copied to the text column of a line closed by LF, and the
// CR LF that takes the place of its LF (one byte further);
static_assert(TEXT_COLUMN_AT_LF + BYTES_PER_LINE - 1 + 2 <= DUMP_LINE_ROOM);
static_assert(DUMP_LINE_ROOM <= OUTPUT_BUFFER_SIZE);

// The open dump line. Its bytes are kept where a full line shows them, in
// the text column at room + TEXT_COLUMN_FULL: that is its line_buf, and a
// full line's text needs no copy. The loop keeps it in a local variable,
// as its input_cursor, for the reason given there (text_input.hpp).
struct dump_line {
    unsigned char* room = nullptr; // the open line's place in the output buffer
    std::size_t line_len = 0;
};

unsigned char* line_buf(const dump_line& line) { return line.room + TEXT_COLUMN_FULL; }

void put_bytes(const dump_line& line, unsigned char* at, const void* from, std::size_t n) {
    sjdump::put_bytes<DUMP_LINE_ROOM>(line.room, at, from, n);
}
void put_spaces(const dump_line& line, unsigned char* at, std::size_t n) {
    sjdump::put_spaces<DUMP_LINE_ROOM>(line.room, at, n);
}

// Makes room for the next dump line; false once the output has failed.
bool open_line(dump_line& line, output_channel& out) {
    line.room = reserve(out, DUMP_LINE_ROOM);
    line.line_len = 0;
    return line.room != nullptr;
}

// Ends the line's output at `end` with CR LF, adds the line to the output
// and opens the next line.
bool end_line(dump_line& line, output_channel& out, unsigned char* end) {
    put_bytes(line, end, "\r\n", 2);
    out.used = static_cast<std::size_t>(end + 2 - out.buf.data());
    return open_line(line, out);
}

// A line closed by its LF: the text moves one column right, to column 39,
// and the filler runs up to it. The LF itself becomes the line end.
bool close_line_at_lf(dump_line& line, output_channel& out) {
    std::array<unsigned char, BYTES_PER_LINE> text;
    std::memcpy(text.data(), line_buf(line), BYTES_PER_LINE);
    put_spaces(line, line.room + CELL_WIDTH * line.line_len, TEXT_COLUMN_AT_LF);
    put_bytes(line, line.room + TEXT_COLUMN_AT_LF, text.data(), BYTES_PER_LINE);
    return end_line(line, out, line.room + TEXT_COLUMN_AT_LF + line.line_len - 1);
}

// Writes b's hex cell and keeps b in the line; when b closes the line,
// writes the filler, the text column and the line end, and makes room for
// the next line. Returns false once the output has failed: nothing more can
// go out, and the run ends.
inline bool dump_byte(dump_line& line, output_channel& out, unsigned char b) {
    std::size_t len = line.line_len;
    put_bytes(line, line_buf(line) + len, &b, 1);
    put_bytes(line, line.room + CELL_WIDTH * len, HEX_CELLS.cells[b], 4);
    line.line_len = len + 1;
    if (b == LF) return close_line_at_lf(line, out);
    if (len + 1 == BYTES_PER_LINE) return end_line(line, out, line_buf(line) + BYTES_PER_LINE);
    return true;
}

// Closes a line that the input left open (its last line had no LF) like a
// full line: filler up to column 38, its bytes, a line end.
void end_dump(dump_line& line, output_channel& out) {
    if (line.line_len == 0) return;
    unsigned char* cells_end = line.room + CELL_WIDTH * line.line_len;
    put_spaces(line, cells_end, static_cast<std::size_t>(line_buf(line) - cells_end));
    end_line(line, out, line_buf(line) + line.line_len);
}

// Before a slow input's read waits, the lines so far go out.
void send_lines(void* context) {
    auto& out = *static_cast<output_channel*>(context);
    send(out, out.used);
}

} // namespace

void dump_bytes(text_input& in, output_channel& out) {
    input_cursor at;
    dump_line line;
    in.before_wait = wait_callback{send_lines, &out};
    // A failed write ends the run at once: nothing more is read, as nobody
    // reads the rest.
    bool writable = open_line(line, out);
    int c = 0;
    while (writable && (c = next_byte(in, at)) != END_OF_INPUT) {
        writable = dump_byte(line, out, static_cast<unsigned char>(c));
    }
    if (writable) end_dump(line, out);
    in.before_wait = wait_callback{};
}

} // namespace sjdump
