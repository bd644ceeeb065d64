// What platform.hpp's interface is made of on Windows. CMake puts this
// folder on the include path, or platform/posix, never both.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sjdump {

// The Windows program takes its argument in UTF-16 (wmain), so that it opens
// exactly the file named, whatever characters its name holds.
using path_char = wchar_t;

// The view on a Windows console goes out as UTF-16 through WriteConsoleW,
// whatever the console's code page. The channel hands over UTF-8 in pieces
// that may end inside a character: that start waits here for the rest.
// The view's colour escapes, which it alone writes (a file's escape is a
// mark), are set there as the console's own text attributes: the
// foreground red or cyan on the console's background, and back to the
// attributes that the console had before.
struct console_text {
    int fd = 1;                    // standard output, or standard error (2)
    unsigned char pending[4] = {}; // the start of a character or an escape
    std::size_t pending_len = 0;
    bool attributes_known = false;
    std::uint16_t attributes = 0; // the console's own, as found
    bool coloured = false;        // a colour of the view is set
};

} // namespace sjdump
