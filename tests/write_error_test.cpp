#include "write_error.hpp"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Windows' reason for a failed write, by what it is: a full disk is ENOSPC
// (said), a reader that went away EPIPE (silent); any other keeps the
// errno the program had.
TEST(write_error, windows_reasons_are_named_by_what_they_are) {
    struct row {
        std::uint32_t code;
        int crt_error;
        int error;
    };
    const row rows[] = {
        {112, EINVAL, ENOSPC}, // ERROR_DISK_FULL, which Wine's run-time calls EINVAL
        {112, ENOSPC, ENOSPC}, {39, EINVAL, ENOSPC}, // ERROR_HANDLE_DISK_FULL
        {232, EINVAL, EPIPE},                        // ERROR_NO_DATA: Windows' closed pipe
        {233, EINVAL, EPIPE},                        // ERROR_PIPE_NOT_CONNECTED: Wine's
        {109, EINVAL, EPIPE},                        // ERROR_BROKEN_PIPE
        {0, EBADF, EBADF}, // a closed descriptor, found before Windows is asked
        {5, EIO, EACCES},  // ERROR_ACCESS_DENIED
        {6, EIO, EBADF},   // ERROR_INVALID_HANDLE
        {87, EIO, EIO},    // ERROR_INVALID_PARAMETER: no name of its own here
    };
    for (const row& r : rows) {
        EXPECT_EQ(sjdump::write_error_of(r.code, r.crt_error), r.error) << r.code;
    }
}

} // namespace
