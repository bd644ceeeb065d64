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

// Room made in the output for a view line when its first byte arrives: its
// cells and filler, and its text column and CR LF, taken together, which is
// more than a line reaches and leaves show_cut_at_end its 2 bytes.
inline constexpr std::size_t VIEW_LINE_ROOM =
    3 * BYTES_PER_LINE + TEXT_COLUMN_AT_LF + VIEW_TEXT_ROOM + 2;
static_assert(VIEW_LINE_ROOM <= OUTPUT_BUFFER_SIZE);

// Closes the open line at room, whose len bytes are in line: the filler up
// to its text column (column 39 after its LF, column 38 when it is full or
// the input ended), the text and CR LF.
inline void close_view_line(output_channel& out, unsigned char* room, const view_line_bytes& line,
                            std::size_t len, bool at_lf, bool ascii, text_encoding encoding,
                            view_carry& carry) {
    // A filler of one fixed length, which the compiler turns into a few
    // stores: what runs past its place is overwritten by the text.
    std::memset(room + 3 * len, ' ', TEXT_COLUMN_AT_LF);
    unsigned char* at = room + (at_lf ? TEXT_COLUMN_AT_LF : TEXT_COLUMN_FULL);
    std::size_t text_len = at_lf ? len - 1 : len;
    if (ascii && carry.len == 0) {
        // ASCII alone, nothing carried in: the text is the bytes, copied
        // whole (what lies behind its end is overwritten next).
        std::memcpy(at, line.data(), BYTES_PER_LINE);
        at += text_len;
    } else {
        bool full = len == BYTES_PER_LINE && !at_lf;
        at += view_text(carry, line, text_len, encoding, full, at);
    }
    *at++ = CR;
    *at++ = LF;
    out.used = static_cast<std::size_t>(at - out.buf.data());
}

// The last line was full and its end cut a character, which no line
// follows to show: its spaces, at the end of the output, become one U+FFFD,
// as for a character cut by the end of a shorter last line. The line is
// still in the buffer, in the room made for it, which has room to spare.
inline void show_cut_at_end(output_channel& out, view_carry& carry) {
    static_assert(TEXT_COLUMN_AT_LF + VIEW_TEXT_ROOM + 2 + 2 <= VIEW_LINE_ROOM);
    constexpr std::array<unsigned char, 5> placeholder_and_line_end = {0xEF, 0xBF, 0xBD, CR, LF};
    unsigned char* spaces = out.buf.data() + out.used - 2 - carry.len;
    std::memcpy(spaces, placeholder_and_line_end.data(), placeholder_and_line_end.size());
    out.used += 3 - carry.len;
    carry.len = 0;
}

// The view of the input from `at` on: each byte's cell goes out as it
// arrives, as in the bytes run, and each line's text when the line closes.
// The open line's room and length live in locals, which no call sees, for
// the compiler to keep in registers (see dump_line); the loop over a line's
// places is unrolled, so that each place's cell has a fixed offset, as the
// compiler makes of the bytes run's loop by itself. A line's room is made
// once its first byte is here: till then the line before stays in the
// buffer, for show_cut_at_end. Returns false once the output has failed.
inline bool dump_view_lines(text_input& in, input_cursor at, output_channel& out,
                            text_encoding encoding) {
    static_assert(sizeof(view_line_bytes) >= BYTES_PER_LINE + VIEW_READS_PAST);
    view_line_bytes line{};
    view_carry carry; // the start of a character that the line before cut
    bool ended = false;
    int c = 0;
    while (!ended && (c = next_byte(in, at)) != END_OF_INPUT) {
        unsigned char* room = reserve(out, VIEW_LINE_ROOM);
        if (room == nullptr) return false;
        std::size_t len = 0;
        unsigned any = 0; // the line's bytes or'ed: below 0x80 for ASCII alone
        bool at_lf = false;
        static_assert(BYTES_PER_LINE == 12, "the count that the pragma unrolls");
#pragma GCC unroll 12
        for (std::size_t k = 0; k < BYTES_PER_LINE; ++k) {
            auto b = static_cast<unsigned char>(c);
            line[k] = b;
            any |= b;
            // The whole 4-byte cell: its last byte is overwritten next.
            std::memcpy(room + 3 * k, HEX_CELLS[b].data(), 4);
            len = k + 1;
            if (b == LF) {
                at_lf = true;
                break;
            }
            // The next byte, read here rather than at the top of the loop
            // (where the line's first byte is already in hand): so each
            // place keeps its fixed offsets once unrolled.
            if (k + 1 < BYTES_PER_LINE && (c = next_byte(in, at)) == END_OF_INPUT) {
                ended = true;
                break;
            }
        }
        // A last line that has no LF is closed like a full one.
        close_view_line(out, room, line, len, at_lf, any < 0x80, encoding, carry);
    }
    if (carry.len > 0) show_cut_at_end(out, carry);
    return !out.failed;
}

} // namespace sjdump
