// The calls that differ between the systems: the input file, the standard
// streams, what an output is, and the facts the view is decided on. Each
// system's folder makes them (platform/posix/, platform/windows/; CMake
// builds the one of the system and puts it on the include path, for
// native.hpp); platform.cpp holds what both share.
#pragma once

#include <cstddef>

#include "native.hpp"
#include "output_target.hpp"

namespace sjdump {

inline constexpr int STDOUT_FD = 1;
inline constexpr int STDERR_FD = 2;

// Puts standard output or standard error in binary mode where the platform
// has a text mode, so that the tool's own CR LF goes out once.
void prepare_output(int fd);

// Opens path for reading, in binary mode. Returns 0 and sets fd, or returns
// the errno value of the failure. A directory is a failure (EISDIR).
int open_for_reading(const path_char* path, int& fd);

// The system's own half of open_for_reading: a directory may open here.
int open_file(const path_char* path, int& fd);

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

// Waits up to ms milliseconds for fd (a pipe) to have bytes, or its end:
// whether it has.
bool wait_readable(int fd, int ms);

// The character set that a person types in, when fd is a terminal (Linux:
// the locale's, "ANSI_X3.4-1968" for C and POSIX) or a console (Windows:
// "CP932" on code page 932, else "UTF-8"); null for anything else.
const char* terminal_charset(int fd);

// What the output descriptor out_fd (standard output or standard error)
// writes to, and whether it is the very object that the input in_fd reads.
output_facts read_output_facts(int out_fd, int in_fd);

// The platform's own text for an errno value.
const char* error_text(int error);

// What the choice between the bytes and the view needs to know of the
// output fd: whether it is a terminal or a console, and, only then, which
// characters it shows: Linux asks the locale's character set, and opens
// in console the converter to it where that is not UTF-8; a Windows
// console shows Unicode.
struct view_facts;
view_facts read_view_facts(int fd, console_text& console);

// A byte_sink write for a standard stream that shows the view, whose
// console_text (native.hpp) the caller keeps for the run: a Windows console
// takes it as UTF-16 with its colours as the console's own attributes; a
// Linux terminal whose locale shows another set than UTF-8 takes it
// converted to that set.
long write_console_text(void* context, const unsigned char* buf, std::size_t size);

// Gives the console its own attributes again, should the run have ended
// inside a colour of the view (a failed write).
void restore_console(console_text& console);

// For a view in colour on the terminal or console of console.fd: a run
// that Ctrl+C or a signal ends (SIGINT, SIGTERM, SIGQUIT; Ctrl+C, Ctrl+Break
// or the window's close on Windows) leaves it in its own colours, and ends
// as that signal or event would have ended it.
void end_colour_on_interrupt(const console_text& console);

// The program, which the system's entry point (platform/*/entry.cpp) calls
// with its arguments: main.cpp.
int run_program(int argc, path_char** argv);

} // namespace sjdump
