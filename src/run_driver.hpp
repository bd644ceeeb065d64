// One run of the tool: argument check, open, heading, dump loop, exit status.
#pragma once

#include "output_channel.hpp"
#include "platform.hpp"
#include "text_input.hpp"

namespace sjdump {

inline constexpr int EXIT_DONE = 0;      // the whole file was dumped
inline constexpr int EXIT_FAILED = 1;    // open, read or write failure
inline constexpr int EXIT_ARGUMENTS = 2; // not exactly one argument

// Runs the tool for main's arguments, writing to out, and to err what out
// can't carry; returns the exit status. The caller ends the run with
// finish.
int run(output_channel& out, output_channel& err, int argc, path_char** argv);

// Dumps an open input to its end, or until the output fails; EXIT_FAILED
// when a read error ended it early or the output failed, else EXIT_DONE.
int dump_input(text_input& in, output_channel& out);

// Flushes the last of the output and returns the process's exit status: a
// failed write fails a run that had succeeded, and says so on err; the
// other statuses stand.
int finish(output_channel& out, output_channel& err, int status);

} // namespace sjdump
