// One run of the tool: argument check, open, heading, one of the two dumps
// (bytes_dump, view_dump), failure lines, exit status.
#pragma once

#include <cstdint>

#include "output_channel.hpp"
#include "output_mode.hpp"
#include "platform.hpp"
#include "text_input.hpp"

namespace sjdump {

inline constexpr int EXIT_DONE = 0;      // the whole file was dumped
inline constexpr int EXIT_FAILED = 1;    // open, read or write failure
inline constexpr int EXIT_ARGUMENTS = 2; // not exactly one argument

// The failure line that a run wrote to standard output, if any.
enum class failure_line : std::uint8_t { none, arguments, cannot_open, cannot_read };

// How a run ended, for finish: its status, and what it said on standard
// output, so that the reason can be said again on standard error when
// standard output could not take it.
struct run_outcome {
    int status = EXIT_DONE;
    failure_line said = failure_line::none;
    const path_char* path = nullptr; // the file that the line names
    int error = 0;                   // the reason that the line gives
    bool stderr_is_input = false;    // standard error is the input file
};

// Runs the tool for main's arguments, writing to out, and to err what out
// can't carry, each as its mode says. The caller ends the run with finish.
run_outcome run(output_channel& out, output_channel& err, const output_modes& modes, int argc,
                path_char** argv);

// Writes the heading and dumps the open input named path (the bytes, or the
// view when the mode says so), says a read error that ended it on out, and
// hands the rest of the output to the sink while the input is open.
run_outcome dump_file(text_input& in, output_channel& out, const output_mode& mode,
                      const path_char* path);

// Flushes the last of the output and returns the process's exit status. A
// failed write fails a run that had succeeded and says so on err, after
// the failure line that out could not take; the other statuses stand.
int finish(output_channel& out, output_channel& err, const output_modes& modes,
           const run_outcome& outcome);

} // namespace sjdump
