// The view's run: the same lines, cells and filler as the bytes run, with
// the text column as characters (README.md, "Reading a dump").
#pragma once

#include "encoding.hpp"
#include "output_channel.hpp"
#include "text_input.hpp"

namespace sjdump {

// Dumps the input from `at` (its first block, already read to decide the
// encoding) to its end, until a read error ends it, or until the output
// fails: the input's read_failed and the channel's failed say which.
void dump_view(text_input& in, input_cursor at, output_channel& out, text_encoding encoding,
               bool colour);

} // namespace sjdump
