// The bytes run: a hex cell for every byte as it arrives and, when the line
// closes (after its LF or its 12th byte), the line's bytes again, as they
// are, in the text column.
#pragma once

#include "output_channel.hpp"
#include "text_input.hpp"

namespace sjdump {

// Dumps an open input to its end, until a read error ends it, or until the
// output fails: the input's read_failed and the channel's failed say which.
void dump_bytes(text_input& in, output_channel& out);

} // namespace sjdump
