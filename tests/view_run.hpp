// The view of bytes through dump_view, as the program runs it, with the
// memory source and sink; and the text column of one of its lines.
#pragma once

#include <string>
#include <vector>

#include "layout.hpp"
#include "memory_sink.hpp"
#include "memory_source.hpp"
#include "view_dump.hpp"

// The dump lines of the view of input, read in blocks of block_size bytes.
inline std::string view_of(const std::string& input, sjdump::text_encoding encoding,
                           bool colour = false, std::size_t block_size = 1 << 16) {
    static sjdump::text_input in;
    memory_source src{cut(input, block_size)};
    open_source(in, src.source());
    memory_sink sink;
    static sjdump::output_channel out;
    open_memory_channel(out, sink);
    sjdump::dump_view(in, sjdump::input_cursor{}, out, encoding, colour);
    flush(out);
    return sink.data;
}

// The text column of a view line of len bytes (its LF counted), its cells
// in colour or not: what stands behind its cells and filler.
inline std::string text_of_line(const std::string& line, std::size_t len, bool at_lf) {
    std::size_t at = 0;
    for (std::size_t k = 0; k < len && at < line.size(); ++k) {
        at += line.compare(at + 1, 1, "\x1B") == 0 ? 3 + 10 : 3; // " XY" or " ESC..XY..ESC"
    }
    at += (at_lf ? sjdump::TEXT_COLUMN_AT_LF : sjdump::TEXT_COLUMN_FULL) - sjdump::CELL_WIDTH * len;
    return at <= line.size() ? line.substr(at) : "(short line)";
}
