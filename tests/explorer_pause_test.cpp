#include "explorer_pause.hpp"

#include <gtest/gtest.h>

namespace {

// Only a program that Explorer started, on a console of its own for input
// and output, waits: a run from a prompt, a batch file, a task or another
// program, or with input or output redirected, must end by itself.
TEST(explorer_pause, waits_only_when_started_by_explorer_on_its_console) {
    struct row {
        bool explorer, output_console, input_console, waits;
    };
    const row rows[] = {
        {true, true, true, true},    // dropped on the icon, Send To, double-click
        {true, false, true, false},  // output to a file or a pipe
        {true, true, false, false},  // input redirected
        {true, false, false, false}, //
        {false, true, true, false},  // cmd, PowerShell, a batch file, any other program
        {false, false, true, false}, //
        {false, true, false, false}, //
        {false, false, false, false},
    };
    for (const row& r : rows) {
        EXPECT_EQ(sjdump::waits_for_a_key({r.explorer, r.output_console, r.input_console}), r.waits)
            << r.explorer << r.output_console << r.input_console;
    }
}

} // namespace
