// What a failed write on Windows is called, from Windows' own code: the
// program writes with WriteFile, which says no errno, and C run-times would
// call several of these EINVAL (Wine's a full disk and a closed pipe).
#pragma once

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

namespace sjdump {

struct windows_write_error {
    std::uint32_t code; // GetLastError() after the write
    int error;          // the errno value it stands for
};

inline constexpr std::array<windows_write_error, 7> WINDOWS_WRITE_ERRORS = {{
    {5, EACCES},   // ERROR_ACCESS_DENIED
    {6, EBADF},    // ERROR_INVALID_HANDLE
    {39, ENOSPC},  // ERROR_HANDLE_DISK_FULL
    {112, ENOSPC}, // ERROR_DISK_FULL
    {109, EPIPE},  // ERROR_BROKEN_PIPE
    {232, EPIPE},  // ERROR_NO_DATA: the reader of a pipe went away (Windows)
    {233, EPIPE},  // ERROR_PIPE_NOT_CONNECTED: the same, under Wine
}};

// The errno value of a failed write: the one that Windows' code stands
// for, else the one the program had (EBADF for a closed descriptor, before
// Windows is asked; EIO for a reason without a name here).
inline int write_error_of(std::uint32_t windows_code, int crt_error) {
    const auto* found = std::find_if(
        WINDOWS_WRITE_ERRORS.begin(), WINDOWS_WRITE_ERRORS.end(),
        [windows_code](const windows_write_error& e) { return e.code == windows_code; });
    return found != WINDOWS_WRITE_ERRORS.end() ? found->error : crt_error;
}

} // namespace sjdump
