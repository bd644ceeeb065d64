// A dump line of the view: the cells, the filler and the line end as the
// bytes run writes them, and the text column as characters.
#pragma once

#include <cstddef>

#include "dump_line.hpp"
#include "output_channel.hpp"
#include "text_view.hpp"

namespace sjdump {

// How a view line closed: at its LF, full, or as the last line of an input
// whose last line has no LF.
enum class line_close : std::uint8_t { at_lf, full, at_end };

// Room for a line: its cells and the filler behind them, or its text
// column from column 38 or 39 and the CR LF, whichever reaches further.
inline constexpr std::size_t VIEW_LINE_ROOM =
    3 * BYTES_PER_LINE + TEXT_COLUMN_AT_LF + VIEW_TEXT_ROOM + 2;
static_assert(VIEW_LINE_ROOM <= OUTPUT_BUFFER_SIZE);

// Writes one line of len bytes (its LF the last, when it closed at one);
// false once the output has failed.
inline bool write_view_line(output_channel& out, const unsigned char* line, std::size_t len,
                            line_close close, text_encoding encoding, view_carry& carry) {
    unsigned char* at = reserve(out, VIEW_LINE_ROOM);
    if (at == nullptr) return false;
    unsigned char* start = at;
    // Whole 4-byte cells and a filler of one fixed length, as the bytes run
    // writes them, which the compiler turns into a few stores: what runs
    // past its place is overwritten next, inside the room.
    for (std::size_t i = 0; i < len; ++i, at += 3) std::memcpy(at, HEX_CELLS[line[i]].data(), 4);
    std::memset(at, ' ', TEXT_COLUMN_AT_LF);
    at = start + (close == line_close::at_lf ? TEXT_COLUMN_AT_LF : TEXT_COLUMN_FULL);
    std::size_t text_len = close == line_close::at_lf ? len - 1 : len;
    at += view_text(carry, line, text_len, encoding, close == line_close::full, at);
    *at++ = CR;
    *at++ = LF;
    out.used += static_cast<std::size_t>(at - start);
    return true;
}

} // namespace sjdump
