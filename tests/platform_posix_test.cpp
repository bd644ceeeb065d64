#include "platform.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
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

// A pipe is waited for until it has bytes or its end; none in the time
// given is a pause.
TEST(platform_posix, a_pipe_is_readable_once_it_has_bytes_or_its_end) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    EXPECT_FALSE(sjdump::wait_readable(fds[0], 0));
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    EXPECT_TRUE(sjdump::wait_readable(fds[0], 60000));
    char b = 0;
    ASSERT_EQ(read(fds[0], &b, 1), 1);
    close(fds[1]);
    EXPECT_TRUE(sjdump::wait_readable(fds[0], 60000));
    close(fds[0]);
}

// Only a terminal has a character set that a person types in.
TEST(platform_posix, a_terminal_has_a_character_set_and_a_pipe_none) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    EXPECT_EQ(sjdump::terminal_charset(fds[0]), nullptr);
    close(fds[0]);
    close(fds[1]);
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    EXPECT_NE(sjdump::terminal_charset(slave), nullptr);
    close(slave);
    close(master);
}

} // namespace
