// Runs the program under test as a child process, the way a user would:
// in a working directory, with its standard output captured, sent to
// /dev/full, closed, or read only in part.
#pragma once

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The command that runs the program: set from e2e_tests' command line.
struct command_options {
    std::vector<std::string> command;
    bool windows = false; // the command runs the .exe under Wine
};

inline command_options& options() {
    static command_options opts;
    return opts;
}

enum class stdout_to { pipe, dev_full, closed };

struct run_request {
    std::filesystem::path dir;
    std::vector<std::string> args; // after the command
    stdout_to out = stdout_to::pipe;
    std::size_t read_limit = std::string::npos; // close the pipe after this many bytes
    bool ignore_sigpipe = false;
    // Stop and continue the program after every read of its output, so that
    // its writes into the full pipe return early, having written only part.
    bool stop_and_continue = false;
};

struct run_result {
    std::string out;
    std::string err;
    int status = -1; // the exit status, or 128 + the signal that ended it
    int signal = 0;
};

inline std::string read_up_to(int fd, std::size_t limit, pid_t stop_and_continue = 0) {
    std::string data;
    char buf[65536];
    // Small reads keep the pipe nearly full while the program is stopped.
    std::size_t most = stop_and_continue != 0 ? 4096 : sizeof buf;
    while (data.size() < limit) {
        std::size_t want = std::min(most, limit - data.size());
        ssize_t n = ::read(fd, buf, want);
        if (n > 0) {
            data.append(buf, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
        if (stop_and_continue != 0) {
            ::kill(stop_and_continue, SIGSTOP);
            ::kill(stop_and_continue, SIGCONT);
        }
    }
    return data;
}

// Standard input is /dev/null; standard error goes to a file beside dir,
// so that it can't block the child.
inline run_result run_command(const run_request& req) {
    std::vector<std::string> words = options().command;
    words.insert(words.end(), req.args.begin(), req.args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    std::filesystem::path err_path =
        req.dir.parent_path() / (req.dir.filename().string() + ".stderr");
    int out_pipe[2] = {-1, -1};
    if (req.out == stdout_to::pipe && ::pipe(out_pipe) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(req.dir.c_str()) != 0) ::_exit(127);
        int in = ::open("/dev/null", O_RDONLY);
        int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, 0);
        ::dup2(err, 2);
        if (req.out == stdout_to::pipe) {
            ::dup2(out_pipe[1], 1);
            ::close(out_pipe[0]);
            ::close(out_pipe[1]);
        } else if (req.out == stdout_to::dev_full) {
            ::dup2(::open("/dev/full", O_WRONLY), 1);
        } else {
            ::close(1);
        }
        // An ignored signal stays ignored across exec.
        ::signal(SIGPIPE, req.ignore_sigpipe ? SIG_IGN : SIG_DFL);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    run_result result;
    if (req.out == stdout_to::pipe) {
        ::close(out_pipe[1]);
        result.out = read_up_to(out_pipe[0], req.read_limit, req.stop_and_continue ? pid : 0);
        ::close(out_pipe[0]);
    }
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    if (WIFEXITED(wstatus)) {
        result.status = WEXITSTATUS(wstatus);
    } else {
        result.signal = WTERMSIG(wstatus);
        result.status = 128 + result.signal;
    }
    std::ifstream err_file(err_path, std::ios::binary);
    result.err.assign(std::istreambuf_iterator<char>(err_file), {});
    std::filesystem::remove(err_path);
    return result;
}

// The column heading, byte for byte, LF included: " ********* 16進表示
// **************   *** データ ***" in Shift-JIS.
inline std::string column_heading() {
    const std::string hex =
        "20 2A 2A 2A 2A 2A 2A 2A 2A 2A 20 31 36 90 69 95 5C 8E A6 20 2A 2A 2A 2A 2A 2A"
        " 2A 2A 2A 2A 2A 2A 2A 2A 20 20 20 2A 2A 2A 20 83 66 81 5B 83 5E 20 2A 2A 2A 0A";
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 3) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

// The heading block for a path, as the tool writes it: CR LF line ends.
inline std::string heading(const std::string& path) {
    std::string heading = column_heading();
    heading.insert(heading.size() - 1, "\r");
    return "\r\nFile: " + path + "\r\n\r\n" + heading + "\r\n";
}

// A fresh, empty working directory for one case.
inline std::filesystem::path case_dir(const std::string& name) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("sjdump_e2e_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
