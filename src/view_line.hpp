// The dump lines of the view: the cells, the filler and the line ends as the
// bytes run writes them, and the text column as characters.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>

#include "dump_line.hpp"
#include "output_channel.hpp"
#include "text_input.hpp"
#include "text_view.hpp"

namespace sjdump {

// The view's cells as one word each, " XY" and a byte that the next cell,
// or the filler, overwrites: a space for a byte that shows as itself in a
// line of printable ASCII (and LF, which ends the line), 0xA0 for every
// other, so that the cells or'ed tell whether the line is such a line.
inline constexpr std::uint32_t PRINTABLE_FLAG = 0x80000000U;
inline constexpr auto VIEW_CELLS = [] {
    std::array<std::uint32_t, 256> cells{};
    for (unsigned b = 0; b < 256; ++b) {
        bool plain = (b >= 0x20 && b < 0x7F) || b == LF;
        cells[b] = ' ' | (std::uint32_t{hex_digit(b >> 4U)} << 8) |
                   (std::uint32_t{hex_digit(b)} << 16) | ((plain ? 0x20U : 0xA0U) << 24);
    }
    return cells;
}();

// A cell in colour: its space, and its two digits between two escapes.
inline constexpr std::size_t COLOUR_CELL_LEN = 3 + 2 * SGR_LEN;

// Room made in the output for a view line when its first byte arrives: its
// cells (in colour, the longest), its filler, its text column and CR LF,
// taken together, which is more than a line reaches.
inline constexpr std::size_t VIEW_LINE_ROOM =
    COLOUR_CELL_LEN * BYTES_PER_LINE + TEXT_COLUMN_AT_LF + VIEW_TEXT_ROOM + 2;
static_assert(VIEW_LINE_ROOM <= OUTPUT_BUFFER_SIZE);

// The line's cells again, those of the bytes that are no character, or
// are a control, in colour, then the filler up to column; returns the end.
inline unsigned char* put_coloured_cells(unsigned char* room, const view_line_bytes& line,
                                         std::size_t len, const char_kind* kinds,
                                         std::size_t column) {
    unsigned char* at = room;
    for (std::size_t k = 0; k < len; ++k) {
        const unsigned char* cell = HEX_CELLS[line[k]].data();
        if (kinds[k] == char_kind::broken || kinds[k] == char_kind::control) {
            *at++ = ' ';
            std::memcpy(at, kinds[k] == char_kind::broken ? SGR_BROKEN : SGR_MARKED, SGR_LEN);
            std::memcpy(at + SGR_LEN, cell + 1, 2);
            std::memcpy(at + SGR_LEN + 2, SGR_RESET, SGR_LEN);
            at += 2 + 2 * SGR_LEN;
        } else {
            std::memcpy(at, cell, 3);
            at += 3;
        }
    }
    std::memset(at, ' ', column - 3 * len);
    return at + (column - 3 * len);
}

// The cells, filler and text of a line in colour, for a terminal: out of
// the dump loop, which stays as small as the bytes run's. Returns the end.
[[gnu::noinline]] inline unsigned char* put_coloured_line(unsigned char* room,
                                                          const view_line_bytes& line,
                                                          std::size_t len, std::size_t text_len,
                                                          std::size_t text_column_at,
                                                          text_column& column, bool full) {
    std::array<char_kind, BYTES_PER_LINE> kinds{};
    std::array<unsigned char, VIEW_TEXT_ROOM> text; // NOLINT: written before it is read
    std::size_t shown =
        view_coloured_text(column, line, text_len, full, text.data(), kinds.data());
    unsigned char* at = put_coloured_cells(room, line, len, kinds.data(), text_column_at);
    std::memcpy(at, text.data(), shown);
    return at + shown;
}

// Closes the open line at room, whose len bytes are in line: the filler up
// to its text column (column 39 after its LF, column 38 when it is full or
// the input ended), the text and CR LF. `last`: no line follows, so a
// character that the line's end cuts is no character.
inline void close_view_line(output_channel& out, unsigned char* room, const view_line_bytes& line,
                            std::size_t len, bool at_lf, bool printable, text_column& column,
                            bool last) {
    std::size_t text_len = at_lf ? len - 1 : len;
    std::size_t text_column_at = at_lf ? TEXT_COLUMN_AT_LF : TEXT_COLUMN_FULL;
    bool full = len == BYTES_PER_LINE && !at_lf && !last;
    unsigned char* at = room + text_column_at;
    if (printable && column.carry.len == 0) {
        // Printable ASCII alone, nothing carried in: the text is the bytes,
        // copied whole (what lies behind its end is overwritten next), and
        // nothing is coloured. A filler of one fixed length, which the
        // compiler turns into a few stores: what runs past its place is
        // overwritten by the text.
        std::memset(room + 3 * len, ' ', TEXT_COLUMN_AT_LF);
        std::memcpy(at, line.data(), BYTES_PER_LINE);
        at += text_len;
        column.at_start = false;
    } else if (!column.colour) {
        std::memset(room + 3 * len, ' ', TEXT_COLUMN_AT_LF);
        at += view_text(column, line, text_len, full, at);
    } else {
        at = put_coloured_line(room, line, len, text_len, text_column_at, column, full);
    }
    *at++ = CR;
    *at++ = LF;
    out.used = static_cast<std::size_t>(at - out.buf.data());
}

// The line before, a full one whose end cut a character, which the next
// byte, or the end of the input, shows to be no character: the line is
// closed again as one that nothing follows, so that its U+FFFD stands on
// it. The line is still in the buffer, in the room made for it (no room
// has been made since), and its bytes are still in `line`.
[[gnu::noinline]] inline void close_again_as_last(output_channel& out, unsigned char* room,
                                                   const view_line_bytes& line,
                                                   text_column& column) {
    show_cut_line_again(column);
    out.used = static_cast<std::size_t>(room - out.buf.data());
    close_view_line(out, room, line, BYTES_PER_LINE, false, false, column, true);
}

// What may go out of the view before a slow input's read waits: every line
// but one whose end cut a character, which the next byte may show again.
struct view_progress {
    output_channel* out;
    const text_column* column;
    unsigned char* last_room = nullptr; // the room of the last line closed
};

inline void send_view_lines(void* context) {
    const auto& progress = *static_cast<const view_progress*>(context);
    output_channel& out = *progress.out;
    bool held = progress.column->carry.len > 0 && progress.last_room != nullptr;
    send(out, held ? static_cast<std::size_t>(progress.last_room - out.buf.data()) : out.used);
}

// The view of the input from `at` on: each byte's cell goes out as it
// arrives, as in the bytes run, and each line's text when the line closes.
// The open line's room and length live in locals, which no call sees, for
// the compiler to keep in registers (see dump_line); the loop over a line's
// places is unrolled, so that each place's cell has a fixed offset, as the
// compiler makes of the bytes run's loop by itself. A line's room is made
// once its first byte is here: till then the line before stays in the
// buffer, for close_again_as_last, and it does not go out before a slow
// input's read. Returns false once the output has failed.
inline bool dump_view_lines(text_input& in, input_cursor at, output_channel& out,
                            text_column column) {
    static_assert(sizeof(view_line_bytes) >= BYTES_PER_LINE + VIEW_READS_PAST);
    view_line_bytes line{};
    unsigned char* room = nullptr; // the line before's room, then this line's
    view_progress progress{&out, &column};
    in.waiting = before_wait{send_view_lines, &progress};
    bool ended = false;
    int c = 0;
    while (!ended && (c = next_byte(in, at)) != END_OF_INPUT) {
        if (column.carry.len > 0 && !carry_goes_on(column, static_cast<unsigned char>(c))) {
            close_again_as_last(out, room, line, column);
        }
        room = reserve(out, VIEW_LINE_ROOM);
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
            std::memcpy(room + 3 * k, &cell, 4);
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
        close_view_line(out, room, line, len, at_lf, (any & PRINTABLE_FLAG) == 0, column, false);
        progress.last_room = room;
    }
    in.waiting = before_wait{};
    if (column.carry.len > 0 && !out.failed) close_again_as_last(out, room, line, column);
    return !out.failed;
}

} // namespace sjdump
