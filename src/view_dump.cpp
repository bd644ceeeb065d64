#include "view_dump.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ansi.hpp"
#include "bounds_check.hpp"
#include "byte_values.hpp"
#include "layout.hpp"
#include "text_column.hpp"

namespace sjdump {

namespace {

// The view's cells as one word each, " XY" and a byte that the next cell,
// or the filler, overwrites: a space for a byte that shows as itself in a
// line of printable ASCII (and LF, which ends the line), 0xA0 for every
// other, so that the cells or'ed tell whether the line is such a line.
constexpr std::uint32_t PRINTABLE_FLAG = 0x80000000U;
constexpr auto VIEW_CELLS = [] {
    std::array<std::uint32_t, 256> cells{};
    for (unsigned b = 0; b < 256; ++b) {
        bool plain = (b >= 0x20 && b < 0x7F) || b == LF;
        cells[b] = ' ' | (std::uint32_t{hex_digit(b >> 4U)} << 8) |
                   (std::uint32_t{hex_digit(b)} << 16) | ((plain ? 0x20U : 0xA0U) << 24);
    }
    return cells;
}();

// A cell in colour: its space, and its two digits between two escapes.
constexpr std::size_t COLOUR_CELL_LEN = CELL_WIDTH + 2 * SGR_LEN;

// Room made in the output for a view line when its first byte arrives: its
// cells (in colour, the longest), its filler, its text column (a cut
// character's place among it) and CR LF, taken together, which is more than
// a line reaches.
constexpr std::size_t VIEW_LINE_ROOM =
    COLOUR_CELL_LEN * BYTES_PER_LINE + TEXT_COLUMN_AT_LF + VIEW_TEXT_ROOM + 2;
static_assert(VIEW_LINE_ROOM <= OUTPUT_BUFFER_SIZE);
// The plain text column, written in place, and what it may write behind it.
static_assert(TEXT_COLUMN_AT_LF + VIEW_TEXT_ROOM <= VIEW_LINE_ROOM);

void put_bytes(const unsigned char* room, unsigned char* at, const void* from, std::size_t n) {
    sjdump::put_bytes<VIEW_LINE_ROOM>(room, at, from, n);
}
void put_spaces(const unsigned char* room, unsigned char* at, std::size_t n) {
    sjdump::put_spaces<VIEW_LINE_ROOM>(room, at, n);
}

// A cell in colour, at `at` in the line's room: returns its end.
unsigned char* put_coloured_cell(const unsigned char* room, unsigned char* at, unsigned char b,
                                 const char* sgr) {
    put_bytes(room, at, " ", 1);
    put_bytes(room, at + 1, sgr, SGR_LEN);
    put_bytes(room, at + 1 + SGR_LEN, HEX_CELLS.cells[b] + 1, 2);
    put_bytes(room, at + 3 + SGR_LEN, SGR_RESET, SGR_LEN);
    return at + COLOUR_CELL_LEN;
}

// The line's cells again, those of the bytes that are no character, or
// are a control, in colour, then the filler up to column; returns the end.
unsigned char* put_coloured_cells(unsigned char* room, const view_line_bytes& line, std::size_t len,
                                  const char_kind* kinds, std::size_t column) {
    unsigned char* at = room;
    for (std::size_t k = 0; k < len; ++k) {
        if (kinds[k] == char_kind::broken || kinds[k] == char_kind::control) {
            at = put_coloured_cell(room, at, line[k],
                                   kinds[k] == char_kind::broken ? SGR_BROKEN : SGR_MARKED);
        } else {
            put_bytes(room, at, HEX_CELLS.cells[line[k]], CELL_WIDTH);
            at += CELL_WIDTH;
        }
    }
    put_spaces(room, at, column - CELL_WIDTH * len);
    return at + (column - CELL_WIDTH * len);
}

// A line in the output whose end cut a character, which the bytes after it
// decide: the line is written up to the character's place, and waits
// there, out of the channel's used bytes, so that no read sends it.
struct cut_line {
    unsigned char* room = nullptr; // null: no line waits
    unsigned char* text = nullptr; // its text column
    unsigned char* text_end = nullptr;
};

// The cells, filler and text of a line in colour, for a terminal: out of
// the dump loop, which stays as small as the bytes run's. Sets `text` to
// where the text column starts and returns its end.
[[gnu::noinline]] unsigned char* put_coloured_line(unsigned char* room, const view_line_bytes& line,
                                                   std::size_t len, std::size_t text_len,
                                                   std::size_t text_column_at, text_column& column,
                                                   bool full, unsigned char*& text) {
    std::array<char_kind, BYTES_PER_LINE> kinds{};
    std::array<unsigned char, VIEW_TEXT_ROOM> shown; // NOLINT: written before it is read
    std::size_t n = view_coloured_text(column, line, text_len, full, shown.data(), kinds.data());
    text = put_coloured_cells(room, line, len, kinds.data(), text_column_at);
    put_bytes(room, text, shown.data(), n);
    return text + n;
}

// Closes the open line at room, whose len bytes are in line: the filler up
// to its text column (column 39 after its LF, column 38 when it is full or
// the input ended), the text and CR LF, and adds it to the output; or, when
// its end cut a character, makes it the line that waits.
void close_view_line(output_channel& out, unsigned char* room, const view_line_bytes& line,
                     std::size_t len, bool at_lf, bool printable, text_column& column,
                     cut_line& cut) {
    std::size_t text_len = at_lf ? len - 1 : len;
    std::size_t text_column_at = at_lf ? TEXT_COLUMN_AT_LF : TEXT_COLUMN_FULL;
    bool full = len == BYTES_PER_LINE && !at_lf;
    unsigned char* text = room + text_column_at;
    unsigned char* at = nullptr;
    if (printable && column.carry.len == 0) {
        // Printable ASCII alone, nothing carried in: the text is the bytes,
        // copied whole (what lies behind its end is overwritten next), and
        // nothing is coloured. A filler of one fixed length, which the
        // compiler turns into a few stores: what runs past its place is
        // overwritten by the text.
        put_spaces(room, room + CELL_WIDTH * len, TEXT_COLUMN_AT_LF);
        put_bytes(room, text, line.data(), BYTES_PER_LINE);
        at = text + text_len;
        column.at_start = false;
    } else if (!column.colour) {
        put_spaces(room, room + CELL_WIDTH * len, TEXT_COLUMN_AT_LF);
        at = text + view_text(column, line, text_len, full, text);
    } else {
        at = put_coloured_line(room, line, len, text_len, text_column_at, column, full, text);
    }
    if (column.carry.len > 0) {
        cut = cut_line{room, text, at};
        return;
    }
    put_bytes(room, at, "\r\n", 2);
    out.used = static_cast<std::size_t>(at + 2 - out.buf.data());
}

// The line that waits, its cut character a space for each of its bytes:
// one store of the most, the rest overwritten by the line end.
void release_with_spaces(output_channel& out, const text_column& column, cut_line& cut) {
    unsigned char* end = cut.text_end;
    put_bytes(cut.room, end, "   ", MAX_CARRY);
    end += column.carry.len;
    put_bytes(cut.room, end, "\r\n", 2);
    out.used = static_cast<std::size_t>(end + 2 - out.buf.data());
    cut = cut_line{};
}

// The line that waits, its cut character's fate known: writes the
// character's place and CR LF, and adds the line to the output.
[[gnu::noinline]] void release_cut_line(output_channel& out, text_column& column, cut_line& cut,
                                        cut_fate fate) {
    unsigned char* end = cut.text_end;
    if (column.colour && fate != cut_fate::spaces) {
        // Its cells in colour: the text moves right for their escapes.
        const char* sgr = fate == cut_fate::spaces_cyan ? SGR_MARKED : SGR_BROKEN;
        std::size_t cut_len = column.carry.len;
        std::size_t text_len = static_cast<std::size_t>(cut.text_end - cut.text);
        unsigned char* cells = cut.text - 1 - CELL_WIDTH * cut_len;
        unsigned char* text = cut.text + cut_len * 2 * SGR_LEN;
        check_bounds(text + text_len <= cut.room + VIEW_LINE_ROOM);
        std::memmove(text, cut.text, text_len);
        for (std::size_t k = 0; k < cut_len; ++k) {
            cells = put_coloured_cell(cut.room, cells, column.carry.bytes[k], sgr);
        }
        put_spaces(cut.room, cells, 1);
        end = text + text_len;
    }
    if (fate == cut_fate::placeholder) {
        std::array<unsigned char, 2 * SGR_LEN + 3> placeholder; // NOLINT: written before it is read
        std::size_t n = put_cut_placeholder(column, placeholder.data());
        put_bytes(cut.room, end, placeholder.data(), n);
        end += n;
        put_bytes(cut.room, end, "\r\n", 2);
        out.used = static_cast<std::size_t>(end + 2 - out.buf.data());
        cut = cut_line{};
        return;
    }
    cut.text_end = end;
    release_with_spaces(out, column, cut);
}

// The line that waits, decided by the next line's first byte c (or the
// end), and by as many bytes after it as it takes: in colour, the cells of
// a UTF-8 character may wait for its last byte. Writes the character's
// place and CR LF, adds the line to the output at once, and hands the bytes
// read beyond c out again. The cursor goes in and out by value, so that
// the loop's stays in registers.
[[gnu::noinline]] input_cursor settle_cut(text_input& in, input_cursor at, output_channel& out,
                                          text_column& column, cut_line& cut, int c) {
    std::array<unsigned char, MAX_CARRY> next{};
    std::size_t n = 0;
    if (c != END_OF_INPUT) next[n++] = static_cast<unsigned char>(c);
    cut_fate fate = cut_fate_of(column, next.data(), n, c == END_OF_INPUT);
    while (fate == cut_fate::undecided && !out.failed) {
        int b = next_byte(in, at);
        if (b == END_OF_INPUT) {
            fate = cut_fate_of(column, next.data(), n, true);
            break;
        }
        check_bounds(n < next.size());
        next[n++] = static_cast<unsigned char>(b);
        fate = cut_fate_of(column, next.data(), n, false);
    }
    if (n > 1) read_again(in, at, next.data() + 1, n - 1);
    if (fate == cut_fate::undecided) return at; // the output failed
    if (fate == cut_fate::spaces && column.colour && cut_is_control(column, next.data(), n)) {
        fate = cut_fate::spaces_cyan;
    }
    release_cut_line(out, column, cut, fate);
    return at;
}

// Before a slow input's read waits, the lines so far go out: a line that
// waits for its cut character is not among them.
void send_lines(void* context) {
    auto& out = *static_cast<output_channel*>(context);
    send(out, out.used);
}

} // namespace

// Each byte's cell goes out as it arrives, as in the bytes run, and each
// line's text when the line closes. The open line's room and length live in
// locals, as the cursor does (see input_cursor in text_input.hpp); the loop over a line's places
// is unrolled, so that each place's cell has a fixed offset, as the
// compiler makes of the bytes run's loop by itself.
void dump_view(text_input& in, input_cursor at, output_channel& out, text_encoding encoding,
               bool colour) {
    static_assert(sizeof(view_line_bytes) >= BYTES_PER_LINE + VIEW_READS_PAST);
    text_column column;
    column.encoding = encoding;
    column.colour = colour;
    view_line_bytes line{};
    cut_line cut;
    in.before_wait = wait_callback{send_lines, &out};
    bool ended = false;
    int c = 0;
    while (!ended && (c = next_byte(in, at)) != END_OF_INPUT) {
        if (cut.room != nullptr) {
            // Most often the first byte decides that the character goes on.
            auto first = static_cast<unsigned char>(c);
            if (!column.colour && cut_fate_of(column, &first, 1, false) == cut_fate::spaces) {
                release_with_spaces(out, column, cut);
            } else {
                at = settle_cut(in, at, out, column, cut, c);
            }
        }
        unsigned char* room = reserve(out, VIEW_LINE_ROOM);
        if (room == nullptr) break;
        std::size_t len = 0;
        std::uint32_t any = 0; // the line's cells or'ed: see VIEW_CELLS
        bool at_lf = false;
        static_assert(BYTES_PER_LINE == 12, "the count that the pragma unrolls");
#pragma GCC unroll 12
        for (std::size_t k = 0; k < BYTES_PER_LINE; ++k) {
            auto b = static_cast<unsigned char>(c);
            line[k] = b;
            // The whole 4-byte cell: its last byte is overwritten next.
            std::uint32_t cell = VIEW_CELLS[b];
            put_bytes(room, room + CELL_WIDTH * k, &cell, 4);
            any |= cell;
            len = k + 1;
            if (b == LF) {
                at_lf = true;
                break;
            }
            // The next byte, read here rather than at the top of the loop
            // (where the line's first byte is already in hand): so each
            // place keeps its fixed offsets once unrolled.
            if (k + 1 < BYTES_PER_LINE) {
                c = next_byte(in, at);
                if (c == END_OF_INPUT) {
                    ended = true;
                    break;
                }
            }
        }
        // A last line that has no LF is closed like a full one.
        close_view_line(out, room, line, len, at_lf, (any & PRINTABLE_FLAG) == 0, column, cut);
    }
    if (cut.room != nullptr) settle_cut(in, at, out, column, cut, END_OF_INPUT);
    in.before_wait = wait_callback{};
}

} // namespace sjdump
