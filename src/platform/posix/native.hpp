// What platform.hpp's interface is made of on Linux (and any POSIX system).
// CMake puts this folder on the include path, or platform/windows, never
// both.
#pragma once

namespace sjdump {

// On Linux a path is bytes.
using path_char = char;

// A terminal takes the view's UTF-8 and its colour escapes as they are:
// nothing is kept from one write to the next.
struct console_text {
    int fd = 1; // standard output, or standard error (2)
};

} // namespace sjdump
