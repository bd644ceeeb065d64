#include "run_driver.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "dump_model.hpp"
#include "memory_sink.hpp"
#include "memory_source.hpp"

namespace {

using namespace std::string_literals;
using sjdump::OUTPUT_BUFFER_SIZE;

struct dumped {
    std::string out;
    int status;
    int reads; // calls to the source
};

// Dumps the source's blocks into sink, as the program does: the loop, then
// the last flush.
dumped dump_script(memory_source& src, memory_sink& sink) {
    static sjdump::output_channel out;
    open_memory_channel(out, sink);
    static sjdump::text_input in;
    open_source(in, src.source());
    memory_sink err_sink;
    static sjdump::output_channel err;
    open_memory_channel(err, err_sink);
    int status = finish(out, err, dump_input(in, out));
    return {sink.data, status, src.reads};
}

dumped dump_script(memory_source&& src) {
    memory_sink sink;
    return dump_script(src, sink);
}

TEST(dump_input, a_read_error_keeps_what_was_read_and_fails_the_run) {
    dumped d = dump_script(memory_source{{"AB\r\nxy"s, "z"s}, true});
    EXPECT_EQ(d.out, " 41 42 0A" + std::string(29, ' ') + "AB\r\n" + //
                         " 78 79 7A" + std::string(28, ' ') + "xyz\r\n");
    EXPECT_EQ(d.status, sjdump::EXIT_FAILED);
}

TEST(dump_input, the_end_of_the_file_is_success) {
    EXPECT_EQ(dump_script(memory_source{{"AB\r\nxy"s, "z"s}, false}).status, sjdump::EXIT_DONE);
}

// Several buffers' worth of dump, read in blocks of 1,000 bytes.
const std::string TEXT = mixed_text(200000);

TEST(dump_input, short_writes_give_the_same_dump) {
    const std::string expected = model(TEXT, false).out;
    for (std::size_t per_call : {1, 2, 3, 7, 13, 4097}) {
        memory_sink sink;
        sink.max_per_call = per_call;
        memory_source src{cut(TEXT, 1000)};
        dumped d = dump_script(src, sink);
        EXPECT_EQ(d.status, sjdump::EXIT_DONE) << per_call;
        EXPECT_TRUE(d.out == expected) << "writes of at most " << per_call;
    }
}

// A failed write ends the dump there: nothing more is written or read, and
// the run fails.
TEST(dump_input, a_failed_write_stops_the_dump_and_fails_the_run) {
    const std::string expected = model(TEXT, false).out;
    const std::size_t half = OUTPUT_BUFFER_SIZE / 2;
    for (int fail_at : {1, 2, 5, 9}) {
        memory_source src{cut(TEXT, 1000)};
        memory_sink sink;
        sink.max_per_call = half;
        sink.fail_at_call = fail_at;
        sink.watch = &src.reads;
        dumped d = dump_script(src, sink);

        const std::string& written = d.out;
        EXPECT_EQ(d.status, sjdump::EXIT_FAILED) << fail_at;
        EXPECT_EQ(sink.calls, fail_at) << "no write after the failed one";
        EXPECT_EQ(d.reads, sink.watched_at_failure) << "no read after the failed write";
        EXPECT_LE(written.size(), static_cast<std::size_t>(fail_at - 1) * half);
        EXPECT_GE(written.size(), static_cast<std::size_t>(fail_at - 1) * (half - 100));
        EXPECT_TRUE(expected.compare(0, written.size(), written) == 0) << "a prefix of the dump";
    }
}

// The status when the output can't be written, on each path of a run, and
// the one line that says so on standard error: a reader that went away
// (EPIPE) ended the run on purpose, and nothing is said.
TEST(run, a_failed_output_keeps_the_argument_status_fails_a_complete_dump_and_says_so) {
    auto dir = std::filesystem::temp_directory_path();
    auto path = dir / "sjdump_run_driver_test.txt";
    std::ofstream(path, std::ios::binary) << "AB\r\n";
    std::filesystem::path::string_type program = std::filesystem::path("sjdump").native(),
                                       file = path.native();
    sjdump::path_char* one_arg[] = {program.data(), file.data(), nullptr};
    sjdump::path_char* no_arg[] = {program.data(), nullptr};

    struct row {
        int argc;
        sjdump::path_char** argv;
        int fail_errno; // 0: the output works
        int status;
        std::string err;
    };
    const std::string full = "Cannot write: "s + std::strerror(ENOSPC) + "\r\n";
    const std::string closed = "Cannot write: "s + std::strerror(EBADF) + "\r\n";
    const row rows[] = {
        {2, one_arg, 0, 0, ""},       {1, no_arg, 0, 2, ""},          {2, one_arg, ENOSPC, 1, full},
        {1, no_arg, ENOSPC, 2, full}, {2, one_arg, EBADF, 1, closed}, {2, one_arg, EPIPE, 1, ""},
        {1, no_arg, EPIPE, 2, ""},
    };
    for (const row& r : rows) {
        memory_sink sink, err_sink;
        sink.fail_at_call = r.fail_errno != 0 ? 1 : 0;
        sink.fail_errno = r.fail_errno;
        static sjdump::output_channel out, err;
        open_memory_channel(out, sink);
        open_memory_channel(err, err_sink);
        int status = finish(out, err, run(out, err, r.argc, r.argv));
        EXPECT_EQ(status, r.status) << r.argc << " " << r.fail_errno;
        EXPECT_EQ(err_sink.data, r.err) << r.argc << " " << r.fail_errno;
        EXPECT_EQ(sink.calls, 1);
        EXPECT_EQ(sink.data.empty(), r.fail_errno != 0);
    }
    std::filesystem::remove(path);
}

} // namespace
