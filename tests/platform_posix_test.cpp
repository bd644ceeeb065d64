#include "platform.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A slow input's lines go out before a read that would wait, and only
// then: a pipe that holds bytes, or whose writer has gone (the read sees
// the end), does not wait.
TEST(platform_posix, a_read_waits_only_on_a_pipe_with_nothing_in_it) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    EXPECT_TRUE(sjdump::read_would_wait(fds[0]));
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    EXPECT_FALSE(sjdump::read_would_wait(fds[0]));
    char b = 0;
    ASSERT_EQ(read(fds[0], &b, 1), 1);
    EXPECT_TRUE(sjdump::read_would_wait(fds[0]));
    close(fds[1]);
    EXPECT_FALSE(sjdump::read_would_wait(fds[0]));
    close(fds[0]);
}

} // namespace
