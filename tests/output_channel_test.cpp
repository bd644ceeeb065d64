#include "output_channel.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <vector>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "memory_sink.hpp"
#include "platform.hpp"

namespace {

using namespace std::string_literals;
using sjdump::OUTPUT_BUFFER_SIZE;
using sjdump::output_channel;

// The channel's bytes as they go out: LF as CR LF.
std::string with_crlf(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? "\r\n"s : std::string(1, c);
    return out;
}

TEST(output_channel, writes_lf_as_cr_lf_and_every_other_byte_unchanged) {
    memory_sink sink;
    output_channel out;
    open_memory_channel(out, sink);
    put_text(out, "a\nb\r\x00\xFF\x1A\n\n"s);
    put_byte(out, 0x0A);
    flush(out);
    EXPECT_EQ(sink.data, "a\r\nb\r\x00\xFF\x1A\r\n\r\n\r\n"s);
    EXPECT_FALSE(out.failed);
}

// A short write takes only part of what it was given; the channel goes on
// from where it ended. However the sink cuts the writes, the bytes are the
// same, over several buffers' worth.
TEST(output_channel, short_writes_of_any_size_give_the_same_bytes) {
    std::string text;
    for (int i = 0; text.size() < 3 * OUTPUT_BUFFER_SIZE + 11; ++i) {
        text += std::to_string(i) + (i % 7 == 0 ? "\n" : " ");
    }
    for (std::size_t per_call : {1, 2, 3, 5, 7, 4096, 65535}) {
        memory_sink sink;
        sink.max_per_call = per_call;
        output_channel out;
        open_memory_channel(out, sink);
        put_text(out, text);
        flush(out);
        EXPECT_FALSE(out.failed) << per_call;
        EXPECT_TRUE(sink.data == with_crlf(text)) << "writes of at most " << per_call;
    }
}

// An LF whose CR takes the last byte of the buffer: both go out, in order.
TEST(output_channel, an_lf_at_the_very_end_of_the_buffer_goes_out_whole) {
    for (std::size_t before : {OUTPUT_BUFFER_SIZE - 2, OUTPUT_BUFFER_SIZE - 1}) {
        memory_sink sink;
        output_channel out;
        open_memory_channel(out, sink);
        std::string text = std::string(before, 'x') + "\nyz\n";
        put_text(out, std::string(before, 'x'));
        put_byte(out, '\n');
        EXPECT_LE(out.used, OUTPUT_BUFFER_SIZE) << "the CR LF stays inside the buffer";
        put_text(out, "yz\n");
        flush(out);
        EXPECT_TRUE(sink.data == with_crlf(text)) << before << " bytes before the LF";
    }
}

TEST(output_channel, after_a_failed_write_nothing_more_is_written) {
    memory_sink sink;
    sink.max_per_call = 1000;
    sink.fail_at_call = 3;
    output_channel out;
    open_memory_channel(out, sink);
    std::string text(OUTPUT_BUFFER_SIZE + 100, 'a');
    put_text(out, text);
    EXPECT_TRUE(out.failed) << "the buffer was full once";
    put_text(out, "more");
    flush(out);
    EXPECT_TRUE(out.failed);
    EXPECT_EQ(sink.calls, 3) << "the sink is not called after it failed";
    EXPECT_EQ(sink.data, std::string(2000, 'a'));
    EXPECT_EQ(out.used, 0U);
}

// The program's own writes: a descriptor that refuses bytes fails the
// channel rather than being retried for ever.
long write_fd(void* context, const unsigned char* buf, std::size_t size) {
    return sjdump::write_some(*static_cast<int*>(context), buf, size);
}

// Each failure keeps its errno value, for the line that reports it; a
// reader that went away is EPIPE on both systems.
TEST(output_channel, a_full_device_a_closed_descriptor_or_a_gone_reader_is_a_failed_write) {
    struct row {
        int fd;
        int error;
    };
    std::vector<row> rows;
    int fds[2];
#ifdef _WIN32
    ASSERT_EQ(::_pipe(fds, 4096, _O_BINARY), 0);
    ::_close(fds[0]);
    rows.push_back({fds[1], EPIPE}); // Windows says ERROR_NO_DATA, Wine another name
    int closed = ::_dup(fds[1]);
    ::_close(closed);
#else
    int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    rows.push_back({full, ENOSPC});
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    ::close(fds[1]);
    int closed = fds[1];
#endif
    rows.push_back({closed, EBADF});
    for (row& r : rows) {
        output_channel out;
        out.sink = sjdump::byte_sink{write_fd, &r.fd};
        put_text(out, "lost\n");
        EXPECT_FALSE(out.failed) << "nothing is written before a flush";
        flush(out);
        EXPECT_TRUE(out.failed) << r.fd;
        EXPECT_EQ(out.write_error, r.error) << r.fd;
    }
#ifdef _WIN32
    ::_close(fds[1]);
#else
    ::close(full);
#endif
}

} // namespace
