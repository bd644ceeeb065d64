#include "output_channel.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

using namespace std::string_literals;
using sjdump::output_channel;

TEST(output_channel, writes_lf_as_cr_lf_and_every_other_byte_unchanged) {
    std::string sink;
    output_channel out = sjdump::memory_channel(sink);
    put_text(out, "a\nb\r\x00\xFF\x1A\n\n"s);
    put_byte(out, 0x0A);
    flush(out);
    EXPECT_EQ(sink, "a\r\nb\r\x00\xFF\x1A\r\n\r\n\r\n"s);
    EXPECT_FALSE(out.failed);
}

TEST(output_channel, keeps_order_across_many_buffers) {
    std::string text;
    for (int i = 0; text.size() < 3 * sjdump::OUTPUT_BUFFER_SIZE + 11; ++i) {
        text += std::to_string(i) + (i % 7 == 0 ? "\n" : " ");
    }
    std::string expected;
    for (char c : text) expected += c == '\n' ? "\r\n"s : std::string(1, c);

    std::string sink;
    output_channel out = sjdump::memory_channel(sink);
    put_text(out, text);
    flush(out);
    EXPECT_EQ(sink, expected);
}

TEST(output_channel, remembers_a_failed_write_and_drops_the_rest) {
    int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    output_channel out;
    out.fd = full;
    put_text(out, "lost\n");
    EXPECT_FALSE(out.failed) << "nothing is written before a flush";
    flush(out);
    EXPECT_TRUE(out.failed);
    put_text(out, "more");
    flush(out);
    EXPECT_TRUE(out.failed);
    EXPECT_EQ(out.used, 0U);
    ::close(full);
}

TEST(output_channel, a_closed_descriptor_is_a_failed_write) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    ::close(fds[1]);
    output_channel out;
    out.fd = fds[1];
    put_byte(out, 'x');
    flush(out);
    EXPECT_TRUE(out.failed);
}

} // namespace
