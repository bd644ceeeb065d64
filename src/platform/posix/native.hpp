// What platform.hpp's interface is made of on Linux (and any POSIX system).
// CMake puts this folder on the include path, or platform/windows, never
// both.
#pragma once

#include "charset_sink.hpp"

namespace sjdump {

// On Linux a path is bytes.
using path_char = char;

// A terminal that shows UTF-8 takes the view's bytes as they are, and
// needs none of this; one whose locale shows another set takes them
// through charset, which keeps a cut character from one write to the next.
struct console_text {
    int fd = 1; // standard output, or standard error (2)
    charset_sink charset;
};

} // namespace sjdump
