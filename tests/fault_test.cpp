// The program under faults of its surroundings: output that can't be
// written, a reader that goes away, input from a slow FIFO. Linux only.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "dump_model.hpp"
#include "run_command.hpp"

namespace {

namespace fs = std::filesystem;

// These faults are Linux's (signals, /dev/full, FIFOs): the Windows run
// leaves them out.
class faults : public ::testing::Test {
  protected:
    void SetUp() override {
        if (options().windows) GTEST_SKIP() << "Linux only";
    }
};

fs::path write_file(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

const std::string DISK_FULL = "Cannot write: No space left on device\r\n";
const std::string CLOSED = "Cannot write: Bad file descriptor\r\n";

// Output that can't be written fails the run, and one line on standard
// error says so: the failure is never silent.
TEST_F(faults, output_to_dev_full_fails_with_status_1_and_says_so) {
    fs::path dir = case_dir("dev_full");
    write_file(dir / "in.txt", mixed_text(300000));
    run_result r = run_command({dir, {"in.txt"}, stdout_to::dev_full});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, DISK_FULL);
    fs::remove_all(dir);
}

TEST_F(faults, closed_output_fails_with_status_1_and_says_so) {
    fs::path dir = case_dir("closed");
    write_file(dir / "small.txt", "AB\r\n");
    write_file(dir / "big.txt", mixed_text(300000));
    for (const char* name : {"small.txt", "big.txt"}) {
        run_result r = run_command({dir, {name}, stdout_to::closed});
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_EQ(r.signal, 0) << name;
        EXPECT_EQ(r.err, CLOSED) << name;
    }
    fs::remove_all(dir);
}

// A failure line that standard output can't take reaches standard error
// all the same, in front of the line that says why it is there; each keeps
// its status.
TEST_F(faults, a_failure_line_that_output_cannot_take_goes_to_standard_error) {
    fs::path dir = case_dir("lost_reason");
    const std::string missing = "Cannot open \"missing.txt\": No such file or directory\r\n";
    struct row {
        std::vector<std::string> args;
        stdout_to out;
        std::string err;
        int status;
    };
    const row rows[] = {
        {{"missing.txt"}, stdout_to::closed, missing + CLOSED, 1},
        {{"missing.txt"}, stdout_to::dev_full, missing + DISK_FULL, 1},
        {{}, stdout_to::closed, "Argument Error!\r\n" + CLOSED, 2},
        {{}, stdout_to::dev_full, "Argument Error!\r\n" + DISK_FULL, 2},
        {{"/proc/self/mem"},
         stdout_to::dev_full,
         "Cannot read \"/proc/self/mem\": Input/output error\r\n" + DISK_FULL,
         1},
    };
    for (const row& r : rows) {
        run_result result = run_command({dir, r.args, r.out});
        EXPECT_EQ(result.status, r.status) << r.err;
        EXPECT_EQ(result.err, r.err);
    }
    fs::remove_all(dir);
}

// Standard error shows the view by the same rule as standard output: asked
// for, a name goes there as characters; else as code page 932 bytes.
TEST_F(faults, standard_error_follows_the_view_rule_for_itself) {
    fs::path dir = case_dir("view_on_error");
    const std::string tail = "\": No such file or directory\r\n" + CLOSED;
    run_request req{dir, {"\u7121.txt"}, stdout_to::closed};
    req.env = {"SJDUMP_VIEW=text"};
    EXPECT_EQ(run_command(req).err, "Cannot open \"\u7121.txt" + tail);
    req.env = {"SJDUMP_VIEW"};
    EXPECT_EQ(run_command(req).err, "Cannot open \"\x96\xB3.txt" + tail);
    fs::remove_all(dir);
}

// A parent that made the pipe non-blocking, and a reader that comes late:
// the program waits for room, and the dump is whole.
TEST_F(faults, a_non_blocking_output_is_waited_for) {
    fs::path dir = case_dir("nonblocking");
    const std::string text = mixed_text(1 << 20);
    write_file(dir / "in.txt", text);
    run_request req{dir, {"in.txt"}};
    req.nonblocking = true;
    req.read_delay = std::chrono::milliseconds(500);
    run_result r = run_command(req);
    const std::string expected = heading("in.txt") + model(text, false).out;
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out == expected)
        << "outputs of " << r.out.size() << " and " << expected.size() << " bytes differ";
    fs::remove_all(dir);
}

// An endless input into a full device: the first failed write ends the run.
TEST_F(faults, endless_input_into_a_full_device_ends_at_the_first_write) {
    fs::path dir = case_dir("zero_to_full");
    run_result r = run_command({dir, {"/dev/zero"}, stdout_to::dev_full});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, DISK_FULL);
    fs::remove_all(dir);
}

// A reader that stops and continues the program many times: its writes
// into the pipe come back short, and the output is still exactly the dump
// that a run into a file gives (the plain model's).
TEST_F(faults, a_writer_stopped_and_continued_gives_the_same_bytes) {
    fs::path dir = case_dir("stop_continue");
    const std::string text = mixed_text(2000000);
    write_file(dir / "in.txt", text);
    run_request req{dir, {"in.txt"}};
    req.stop_and_continue = true;
    run_result stopped = run_command(req);
    const std::string expected = heading("in.txt") + model(text, false).out;
    EXPECT_EQ(stopped.status, 0);
    EXPECT_EQ(stopped.err, "");
    EXPECT_TRUE(stopped.out == expected)
        << "outputs of " << stopped.out.size() << " and " << expected.size() << " bytes differ";
    fs::remove_all(dir);
}

// The runner itself can't hang the suite: a stop that its SIGCONT did not
// undo is undone again, and a child that never ends is killed at the
// deadline, with what it started.
TEST_F(faults, the_runner_continues_a_stopped_child_and_kills_a_hung_one) {
    fs::path dir = case_dir("runner");
    std::vector<std::string> saved = options().command;
    options().command = {"/bin/sh", "-c", "kill -STOP $$; echo continued"};
    run_request stopped{dir, {}};
    stopped.stop_and_continue = true;
    stopped.deadline = std::chrono::seconds(20);
    run_result r = run_command(stopped);
    EXPECT_EQ(r.out, "continued\n");
    EXPECT_FALSE(r.timed_out);

    options().command = {"/bin/sh", "-c", "sleep 600 & sleep 600; echo never"};
    run_request hung{dir, {}};
    hung.deadline = std::chrono::milliseconds(500);
    auto start = std::chrono::steady_clock::now();
    r = run_command(hung);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(r.timed_out);
    EXPECT_EQ(r.signal, SIGKILL);
    EXPECT_EQ(r.out, "");
    options().command = saved;
    fs::remove_all(dir);
}

// The reader takes 100 bytes of a dump of 256 MiB of zeros (over 1 GiB of
// output) and goes away: the run must end there, by SIGPIPE, or with status
// 1 where SIGPIPE is ignored, and not dump the rest. The user ended it on
// purpose: nothing is said.
TEST_F(faults, a_reader_that_goes_away_ends_the_run) {
    fs::path dir = case_dir("reader_gone");
    fs::resize_file(write_file(dir / "zeros.bin", ""), 256U << 20);
    run_result r = run_command({dir, {"zeros.bin"}, stdout_to::pipe, 100});
    EXPECT_EQ(r.out.size(), 100U);
    EXPECT_EQ(r.signal, SIGPIPE);

    r = run_command({dir, {"zeros.bin"}, stdout_to::pipe, 100, true});
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    fs::remove_all(dir);
}

// The same reader, for either program: the .exe under Wine too must take
// the closed pipe for what it is, and say nothing.
TEST(both_programs, a_reader_that_goes_away_is_not_a_failure_to_report) {
    fs::path dir = case_dir("reader_gone_both");
    write_file(dir / "big.txt", mixed_text(1 << 20));
    run_result r = run_command({dir, {"big.txt"}, stdout_to::pipe, 20, true});
    EXPECT_EQ(r.out.size(), 20U);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    fs::remove_all(dir);
}

// A disk that fills up during the dump (a 64 KiB file system): the writes
// that fit are kept, and the one that fails is named for what it is, on
// both programs. As root, where mounting is allowed.
TEST(both_programs, a_full_disk_is_named_for_what_it_is) {
    fs::path dir = case_dir("small_disk");
    write_file(dir / "big.txt", mixed_text(1 << 20));
    std::vector<std::string> saved = options().command;
    options().command = {"/bin/sh", "-c", "mkdir m && mount -t tmpfs -o size=64k none m"};
    bool mounted = run_command({dir, {}}).status == 0;
    options().command = {"/bin/sh", "-c", "\"$@\" big.txt > m/out.txt", "sh"};
    options().command.insert(options().command.end(), saved.begin(), saved.end());
    run_result r;
    if (mounted) r = run_command({dir, {}});
    options().command = {"/bin/sh", "-c", "umount m"};
    if (mounted) run_command({dir, {}});
    options().command = saved;
    fs::remove_all(dir);
    if (!mounted) GTEST_SKIP() << "mounting a tmpfs is refused here";
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, DISK_FULL);
}

// A FIFO whose writer hands over a few bytes at a time, with pauses, gives
// the same dump as the same bytes in a file.
TEST_F(faults, a_slow_fifo_dumps_like_a_file) {
    fs::path dir = case_dir("fifo");
    const std::string text = mixed_text(3000) + "no line end";
    write_file(dir / "file", text);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);

    std::thread writer([&] {
        int fd = ::open((dir / "fifo").c_str(), O_WRONLY);
        for (std::size_t i = 0; fd >= 0 && i < text.size();) {
            std::size_t n = std::min<std::size_t>(1 + i % 7, text.size() - i);
            if (::write(fd, text.data() + i, n) != static_cast<ssize_t>(n)) break;
            i += n;
            if (i % 5 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ::close(fd);
    });
    run_result from_fifo = run_command({dir, {"fifo"}});
    writer.join();
    run_result from_file = run_command({dir, {"file"}});

    EXPECT_EQ(from_fifo.status, 0);
    EXPECT_EQ(from_file.status, 0);
    ASSERT_EQ(from_fifo.out.substr(0, heading("fifo").size()), heading("fifo"));
    EXPECT_EQ(from_fifo.out.substr(heading("fifo").size()),
              from_file.out.substr(heading("file").size()));
    EXPECT_GT(from_file.out.size(), 4 * text.size());
    fs::remove_all(dir);
}

} // namespace
