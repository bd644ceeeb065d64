#include "run_driver.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bytes_dump.hpp"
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
    sjdump::run_outcome ran;
    sjdump::dump_bytes(in, out);
    ran.status = in.read_failed || out.failed ? sjdump::EXIT_FAILED : sjdump::EXIT_DONE;
    int status = finish(out, err, sjdump::output_modes{}, ran);
    return {sink.data, status, src.reads};
}

dumped dump_script(memory_source&& src) {
    memory_sink sink;
    return dump_script(src, sink);
}

TEST(dump_bytes, a_read_error_keeps_what_was_read_and_fails_the_run) {
    dumped d = dump_script(memory_source{{"AB\r\nxy"s, "z"s}, true});
    EXPECT_EQ(d.out, " 41 42 0A" + std::string(29, ' ') + "AB\r\n" + //
                         " 78 79 7A" + std::string(28, ' ') + "xyz\r\n");
    EXPECT_EQ(d.status, sjdump::EXIT_FAILED);
}

TEST(dump_bytes, the_end_of_the_file_is_success) {
    EXPECT_EQ(dump_script(memory_source{{"AB\r\nxy"s, "z"s}, false}).status, sjdump::EXIT_DONE);
}

// Several buffers' worth of dump, read in blocks of 1,000 bytes.
const std::string TEXT = mixed_text(200000);

TEST(dump_bytes, short_writes_give_the_same_dump) {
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
TEST(dump_bytes, a_failed_write_stops_the_dump_and_fails_the_run) {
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
// what standard error says then: the failure line that standard output
// could not take, then the line that says why. A reader that went away
// (EPIPE) ended the run on purpose, and nothing is said.
TEST(run, a_failed_output_keeps_the_status_and_the_reason_and_says_so) {
    auto dir = std::filesystem::temp_directory_path();
    auto path = dir / "sjdump_run_driver_test.txt";
    std::ofstream(path, std::ios::binary) << "AB\r\n";
    auto missing_path = dir / "sjdump_run_driver_missing.txt";
    std::filesystem::remove(missing_path);
    std::filesystem::path::string_type program = std::filesystem::path("sjdump").native(),
                                       file = path.native(), missing = missing_path.native();
    sjdump::path_char* one_arg[] = {program.data(), file.data(), nullptr};
    sjdump::path_char* no_arg[] = {program.data(), nullptr};
    sjdump::path_char* missing_arg[] = {program.data(), missing.data(), nullptr};

    struct row {
        int argc;
        sjdump::path_char** argv;
        int fail_errno; // 0: the output works
        int status;
        std::string err;
    };
    const std::string full = "Cannot write: "s + std::strerror(ENOSPC) + "\r\n";
    const std::string closed = "Cannot write: "s + std::strerror(EBADF) + "\r\n";
    const std::string not_there =
        "Cannot open \""s + missing_path.string() + "\": " + std::strerror(ENOENT) + "\r\n";
    const row rows[] = {
        {2, one_arg, 0, 0, ""},
        {1, no_arg, 0, 2, ""},
        {2, missing_arg, 0, 1, ""},
        {2, one_arg, ENOSPC, 1, full},
        {1, no_arg, ENOSPC, 2, "Argument Error!\r\n" + full},
        {2, missing_arg, ENOSPC, 1, not_there + full},
        {2, one_arg, EBADF, 1, closed},
        {2, missing_arg, EBADF, 1, not_there + closed},
        {2, one_arg, EPIPE, 1, ""},
        {1, no_arg, EPIPE, 2, ""},
        {2, missing_arg, EPIPE, 1, ""},
    };
    for (const row& r : rows) {
        memory_sink sink, err_sink;
        sink.fail_at_call = r.fail_errno != 0 ? 1 : 0;
        sink.fail_errno = r.fail_errno;
        static sjdump::output_channel out, err;
        open_memory_channel(out, sink);
        open_memory_channel(err, err_sink);
        int status = finish(out, err, sjdump::output_modes{},
                            run(out, err, sjdump::output_modes{}, r.argc, r.argv));
        EXPECT_EQ(status, r.status) << r.argc << " " << r.fail_errno;
        EXPECT_EQ(err_sink.data, r.err) << r.argc << " " << r.fail_errno;
        EXPECT_EQ(sink.calls, 1);
        EXPECT_EQ(sink.data.empty(), r.fail_errno != 0);
    }
    std::filesystem::remove(path);
}

// A sink that notes, for each write, how many reads its source had made by
// then, and how much had been written.
struct noting_sink {
    const memory_source* src = nullptr;
    memory_sink inner;
    std::vector<std::pair<int, std::size_t>> writes; // reads so far, bytes written after it

    static long write(void* context, const unsigned char* buf, std::size_t size) {
        auto& self = *static_cast<noting_sink*>(context);
        long n = memory_sink::write(&self.inner, buf, size);
        self.writes.emplace_back(self.src->reads, self.inner.data.size());
        return n;
    }
};

// A read error after the first block ends the dump with the read's own
// reason, whatever the writes in between did to errno. The output flushes
// between the failed read and the failure line when closing the last line
// (it has no LF) leaves too little room for another: the dump in front of
// it grows a byte at a time, over several lines' output, so that some of
// these inputs reach that point whatever the length of the heading and the
// size of the output buffer.
TEST(dump_file, a_late_read_error_names_its_own_reason) {
    const std::string line = "Cannot read \"in.txt\": "s + std::strerror(EIO) + "\r\n";
    const std::size_t full_lines = (OUTPUT_BUFFER_SIZE - 800) / 51;
    int reached = 0;
    for (std::size_t grown = 0; grown < 300; ++grown) {
        // Ten short lines of 1 to 12 bytes: each byte more is one more byte
        // of output; then full lines of 51 bytes' output each.
        std::string text;
        for (std::size_t each = 0, left = grown % 51; each < 10; ++each) {
            std::size_t more = left < 11 ? left : 11;
            text += std::string(more, 'a') + "\n";
            left -= more;
        }
        text += std::string((full_lines + grown / 51) * 12, 'A') + "xyz";
        memory_source src{{text.substr(0, 5000), text.substr(5000)}, true};
        static sjdump::text_input in;
        open_source(in, src.source());
        noting_sink sink;
        sink.src = &src;
        static sjdump::output_channel out;
        open_memory_channel(out, sink.inner);
        out.sink = sjdump::byte_sink{noting_sink::write, &sink};
        const sjdump::path_char name[] = {'i', 'n', '.', 't', 'x', 't', 0};
        sjdump::run_outcome outcome = sjdump::dump_file(in, out, sjdump::output_mode{}, name);
        EXPECT_EQ(outcome.status, sjdump::EXIT_FAILED);
        const std::string& data = sink.inner.data;
        ASSERT_GE(data.size(), line.size());
        EXPECT_EQ(data.substr(data.size() - line.size()), line) << grown;
        EXPECT_EQ(data.substr(data.size() - line.size() - 5, 5), "xyz\r\n") << grown;
        // A write after the failed read (the source's last) that ends before
        // the failure line: the case that this test is for.
        for (const auto& [reads, written] : sink.writes) {
            if (reads == src.reads && written <= data.size() - line.size()) ++reached;
        }
    }
    EXPECT_GT(reached, 0) << "no input flushed the output between the failed read and its line";
}

} // namespace
