// Runs the program under test as a child process, the way a user would: in a
// working directory, with an environment of its own, standard input a pipe
// that the test writes step by step, and standard output a pipe, a file, a
// terminal, /dev/full or closed. Each system has its runner:
// run_command_posix.hpp forks and execs, run_command_windows.hpp starts the
// program with CreateProcessW, its command line quoted by Windows' rules.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// A terminal is a pseudo-terminal in raw mode, so that the program's CR LF
// arrives as it wrote it (POSIX runner only).
enum class stdout_to { pipe, file, terminal, closed, full };

// A slow producer: after writing `bytes`, the runner waits until the output
// holds `until`, or, when that is empty, until the program has taken every
// byte written so far. A wait that STEP_DEADLINE ends is named in the result:
// the program held back what it should have shown.
struct input_step {
    std::string bytes;
    std::string until;
};

constexpr std::chrono::seconds STEP_DEADLINE{10};

// An argument that stands for the path of the pipe that the input steps
// are written to; the runner puts the path in its place (input_pipe_path):
// /dev/stdin on POSIX, where standard input is that pipe; on Windows, which
// has no path for standard input, a named pipe of the run's own.
inline const std::string INPUT_PIPE = "<input pipe>";

struct run_request {
    std::filesystem::path dir;
    std::vector<std::string> argv;
    // Set in the program's environment ("NAME=value"), or taken out of it
    // ("NAME"), over the runner's own.
    std::vector<std::string> env;
    // Standard input: a pipe that gets these steps, then closes; with none,
    // the null device. The Windows runner writes them only to the pipe that
    // INPUT_PIPE names, with standard output a pipe, its standard input
    // being the null device.
    std::vector<input_step> input;
    stdout_to out = stdout_to::pipe;
    std::size_t read_limit = std::string::npos; // close the pipe after this many bytes
    bool ignore_sigpipe = false;
    // Standard output made non-blocking, as an event-loop parent leaves it,
    // and read only once the program has filled it.
    bool nonblocking = false;
    // Stop and continue the program after every read of its output, so that
    // its writes into the full pipe return early, having written only part.
    bool stop_and_continue = false;
    // Standard output a pipe named as MSYS2's terminals name theirs
    // (Windows runner only).
    bool msys_terminal_pipe = false;
    // A signal sent to the program once its output holds interrupt_at bytes
    // (POSIX runner only); none when 0.
    int interrupt = 0;
    std::size_t interrupt_at = 0;
    // Standard input a terminal, not a pipe, in its line mode without echo, as
    // a person types into it: the steps are typed, Ctrl-D (0x04) at a line's
    // start ending the input (POSIX runner only).
    bool stdin_terminal = false;
    // No run may hang the suite: a child still running at the deadline is
    // killed, with everything it started.
    std::chrono::milliseconds deadline{120000};
};

struct run_result {
    std::string out;
    std::string err;
    int status = -1; // the exit status, or 128 + the signal that ended it
    int signal = 0;
    bool timed_out = false; // killed at the deadline
    std::string unmet;      // the output that an input step waited for in vain
};

// Where a run keeps what is not the case's own: beside its directory, so
// that the files after the run are the case's alone.
inline std::filesystem::path beside(const std::filesystem::path& dir, const char* what) {
    return dir.parent_path() / (dir.filename().string() + what);
}

// The path that INPUT_PIPE stands for in the run in dir: each runner's own.
inline std::string input_pipe_path(const std::filesystem::path& dir);

// The text with each INPUT_PIPE in it put as the path it stands for in the
// run in dir.
inline std::string naming_input_pipe(std::string text, const std::filesystem::path& dir) {
    const std::string path = input_pipe_path(dir);
    for (std::size_t at = text.find(INPUT_PIPE); at != std::string::npos;
         at = text.find(INPUT_PIPE, at + path.size())) {
        text.replace(at, INPUT_PIPE.size(), path);
    }
    return text;
}

#ifdef _WIN32
#include "run_command_windows.hpp"
#else
#include "run_command_posix.hpp"
#endif
