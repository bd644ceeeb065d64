// The program under faults of its surroundings: output that can't be
// written, a reader that goes away or comes late, a writer stopped and
// continued. The faults of standard output are the POSIX runner's.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "dump_model.hpp"
#include "e2e_case.hpp"

namespace {

const std::string DISK_FULL = "Cannot write: No space left on device\r\n";
const std::string CLOSED = "Cannot write: Bad file descriptor\r\n";
const std::string MISSING = "Cannot open \"missing.txt\": No such file or directory\r\n";
const std::string BIG = mixed_text(300000);
const std::string MEGABYTE = mixed_text(1 << 20);
const std::string TWO_MEGABYTES = mixed_text(2000000);
// A and 50,000 times 日 in code page 932: each line's end cuts a 日.
const std::string CUT_LINES = [] {
    std::string text = "A";
    for (int i = 0; i < 50000; ++i) text += "\x93\xFA";
    return text;
}();
const std::string ZEROS_START =
    (heading("zeros.bin") + model(std::string(24, '\0'), false).out).substr(0, 100);

// clang-format off
const std::vector<e2e_case> FAULTS = {
    // Output that can't be written fails the run, and one line on standard
    // error says so: the failure is never silent.
    {.name = "output_to_dev_full", .files = {file("in.txt", BIG)}, .out = stdout_to::full,
     .args = {"in.txt"}, .err = DISK_FULL, .status = 1, .on = programs::linux_only},
    {.name = "closed_output_small", .files = {file("small.txt", "AB\r\n")},
     .out = stdout_to::closed,
     .args = {"small.txt"}, .err = CLOSED, .status = 1, .on = programs::linux_only},
    {.name = "closed_output_big", .files = {file("big.txt", BIG)}, .out = stdout_to::closed,
     .args = {"big.txt"}, .err = CLOSED, .status = 1, .on = programs::linux_only},
    // An endless input into a full device: the first failed write ends it.
    {.name = "endless_input_into_a_full_device", .out = stdout_to::full, .args = {"/dev/zero"},
     .err = DISK_FULL, .status = 1, .on = programs::linux_only},
    // The view into a full device, every line of it cut inside a character:
    // the first failed write ends it.
    {.name = "view_of_cut_lines_into_a_full_device", .files = {file("in.txt", CUT_LINES)},
     .env = {"SJDUMP_VIEW=text"}, .out = stdout_to::full, .args = {"in.txt"}, .err = DISK_FULL,
     .status = 1, .on = programs::linux_only},
    // A failure line that standard output can't take reaches standard error
    // all the same, in front of the line that says why it is there; each
    // keeps its status.
    {.name = "missing_file_into_closed_output", .out = stdout_to::closed, .args = {"missing.txt"},
     .err = MISSING + CLOSED, .status = 1, .on = programs::linux_only},
    {.name = "missing_file_into_a_full_device", .out = stdout_to::full, .args = {"missing.txt"},
     .err = MISSING + DISK_FULL, .status = 1, .on = programs::linux_only},
    {.name = "no_argument_into_closed_output", .out = stdout_to::closed,
     .err = "Argument Error!\r\n" + CLOSED, .status = 2, .on = programs::linux_only},
    {.name = "no_argument_into_a_full_device", .out = stdout_to::full,
     .err = "Argument Error!\r\n" + DISK_FULL, .status = 2, .on = programs::linux_only},
    {.name = "read_error_into_a_full_device", .out = stdout_to::full, .args = {"/proc/self/mem"},
     .err = "Cannot read \"/proc/self/mem\": Input/output error\r\n" + DISK_FULL, .status = 1,
     .on = programs::linux_only},
    // A parent that made the pipe non-blocking, and a reader that comes only
    // once the pipe is full: the program waits for room, and the dump is
    // whole.
    {.name = "non_blocking_output", .files = {file("in.txt", MEGABYTE)}, .args = {"in.txt"},
     .match = compare::bytes_model, .on = programs::linux_only,
     .nonblocking = true},
    // A reader that stops and continues the program many times: its writes
    // into the pipe come back short, and the output is still exactly the
    // dump (the plain model's).
    {.name = "writer_stopped_and_continued", .files = {file("in.txt", TWO_MEGABYTES)},
     .args = {"in.txt"}, .match = compare::bytes_model,
     .on = programs::linux_only, .stop_and_continue = true},
    // The reader takes 100 bytes of a dump of 256 MiB of zeros (over 1 GiB
    // of output) and goes away: the run ends there, by SIGPIPE, or with
    // status 1 where SIGPIPE is ignored, and does not dump the rest. The
    // user ended it on purpose: nothing is said.
    {.name = "reader_goes_away", .how = launch::sh,
     .args = {"truncate -s 256M zeros.bin && exec \"$@\" zeros.bin"}, .shows = ZEROS_START,
     .status = 141, // 128 + SIGPIPE
    
     .on = programs::linux_only, .read_limit = 100},
    {.name = "reader_goes_away_with_sigpipe_ignored", .how = launch::sh,
     .args = {"truncate -s 256M zeros.bin && exec \"$@\" zeros.bin"}, .shows = ZEROS_START,
     .status = 1, .on = programs::linux_only,
     .read_limit = 100, .ignore_sigpipe = true},
    // The same reader, for either program: the .exe under Wine too must take
    // the closed pipe for what it is, and say nothing.
    {.name = "reader_goes_away_from_either_program", .files = {file("big.txt", MEGABYTE)},
     .args = {"big.txt"}, .shows = heading("big.txt").substr(0, 20), .status = 1,
     .read_limit = 20, .ignore_sigpipe = true},
    // A disk that fills up during the dump (a 64 KiB file system): the
    // writes that fit are kept, and the one that fails is named for what it
    // is, on both programs. As root, where mounting is allowed.
    {.name = "full_disk", .files = {file("big.txt", MEGABYTE)}, .how = launch::sh,
     .args = {"{ mkdir m && mount -t tmpfs -o size=64k none m; } 2>/dev/null || exit 77; "
              "\"$@\" big.txt > m/out.txt; s=$?; umount -l m; exit $s"},
     .err = DISK_FULL, .status = 1},
};
// clang-format on
E2E_TABLE(faults, FAULTS);

// The runner itself can't hang the suite: a stop that its SIGCONT did not
// undo is undone again, and a child that never ends is killed at the
// deadline, with what it started.
#ifndef _WIN32
TEST(runner, continues_a_stopped_child_and_kills_a_hung_one) {
    std::filesystem::path dir = case_dir("runner");
    run_request stopped;
    stopped.dir = dir;
    stopped.argv = {"/bin/sh", "-c", "kill -STOP $$; echo continued"};
    stopped.stop_and_continue = true;
    stopped.deadline = std::chrono::seconds(20);
    run_result r = run_command(stopped);
    EXPECT_EQ(r.out, "continued\n");
    EXPECT_FALSE(r.timed_out);

    run_request hung;
    hung.dir = dir;
    hung.argv = {"/bin/sh", "-c", "sleep 600 & sleep 600; echo never"};
    hung.deadline = std::chrono::milliseconds(500);
    auto start = std::chrono::steady_clock::now();
    r = run_command(hung);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(r.timed_out);
    EXPECT_EQ(r.signal, SIGKILL);
    EXPECT_EQ(r.out, "");
    remove_tree(dir);
}
#endif

} // namespace
