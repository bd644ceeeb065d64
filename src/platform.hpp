// The few calls that differ between Linux and Windows: opening and reading
// the input file, writing standard output in binary mode, error texts.
// platform_posix.cpp and platform_windows.cpp make them; CMake builds the
// one of the system.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "explorer_pause.hpp"
#include "output_mode.hpp"
#include "output_target.hpp"

namespace sjdump {

#ifdef _WIN32
// The Windows program takes its argument in UTF-16 (wmain), so that it opens
// exactly the file named, whatever characters its name holds.
using path_char = wchar_t;
#else
// On Linux a path is bytes.
using path_char = char;
#endif

inline constexpr int STDOUT_FD = 1;
inline constexpr int STDERR_FD = 2;

// Puts standard output or standard error in binary mode where the platform
// has a text mode, so that the tool's own CR LF goes out once.
void prepare_output(int fd);

// Opens path for reading, in binary mode. Returns 0 and sets fd, or returns
// the errno value of the failure. A directory is a failure (EISDIR).
int open_for_reading(const path_char* path, int& fd);

// Windows refuses to open a directory as a file and says only "Permission
// denied"; the path's attributes (GetFileAttributesW) name the real reason,
// as on Linux. A look-up that failed (a file in a folder the user may not
// read) gives all bits set: the refusal stands.
inline constexpr std::uint32_t NO_ATTRIBUTES = 0xFFFFFFFF; // INVALID_FILE_ATTRIBUTES
inline constexpr std::uint32_t DIRECTORY_ATTRIBUTE = 0x10; // FILE_ATTRIBUTE_DIRECTORY
inline int refused_open_error(int error, std::uint32_t attributes) {
    bool directory = attributes != NO_ATTRIBUTES && (attributes & DIRECTORY_ATTRIBUTE) != 0;
    return error == EACCES && directory ? EISDIR : error;
}

// Reads up to size bytes: the count read, 0 at the end of the file, or -1
// after a read error.
long read_some(int fd, unsigned char* buf, std::size_t size);

// Writes up to size bytes: the count written (at least 1), or -1 after a
// write error, with errno set; a reader that went away is EPIPE on both
// systems.
long write_some(int fd, const unsigned char* buf, std::size_t size);

void close_file(int fd);

// Whether fd is a regular file, which can be read again from its start.
bool is_regular_file(int fd);

// Moves fd to its first byte; false, with errno set, where it can't.
bool seek_to_start(int fd);

// Whether a read of fd (a pipe, a terminal) would wait for bytes now.
bool read_would_wait(int fd);

// What the output descriptor out_fd (standard output or standard error)
// writes to, and whether it is the very object that the input in_fd reads.
output_facts read_output_facts(int out_fd, int in_fd);

// The platform's own text for an errno value.
const char* error_text(int error);

// What the choice between the bytes and the view needs to know of the
// output fd: whether it is a terminal or a console, and, only then, whether
// it shows Unicode: Linux asks the locale's character set, a Windows
// console always does.
view_facts read_view_facts(int fd);

// The view on a Windows console goes out as UTF-16 through WriteConsoleW,
// whatever the console's code page. The channel hands over UTF-8 in pieces
// that may end inside a character: that start waits here for the rest.
// The view's colour escapes, which it alone writes (a file's escape is a
// mark), are set there as the console's own text attributes: the
// foreground red or cyan on the console's background, and back to the
// attributes that the console had before.
struct console_text {
    int fd = STDOUT_FD;
    unsigned char pending[4] = {}; // the start of a character or an escape
    std::size_t pending_len = 0;
    bool attributes_known = false;
    std::uint16_t attributes = 0; // the console's own, as found
    bool coloured = false;        // a colour of the view is set
};

// The console attributes for the view's escape ESC [ 3 code m, from the
// console's own: 1 red, 6 cyan, 9 the console's own again.
inline std::uint16_t console_attributes(std::uint16_t own, unsigned char code) {
    constexpr std::uint16_t BLUE = 0x1, GREEN = 0x2, RED = 0x4, INTENSITY = 0x8; // FOREGROUND_*
    auto background = static_cast<std::uint16_t>(own & ~0x0F);
    if (code == '1') return background | RED | INTENSITY;
    if (code == '6') return background | GREEN | BLUE;
    return own;
}

#ifdef _WIN32
// A byte_sink write for a console_text context.
long write_console_text(void* context, const unsigned char* buf, std::size_t size);

// Sets the console's own attributes again, should a write have failed
// inside a colour of the view.
void restore_console(console_text& console);

// How the program was started; the parent is looked up only when both
// standard streams are consoles.
start_facts read_start_facts();

// Whether Windows speaks Japanese to its user.
bool japanese_system();

// Writes prompt to the console, never to a file or pipe, and waits for a
// key.
void wait_for_a_key(const wchar_t* prompt);
#endif

} // namespace sjdump
