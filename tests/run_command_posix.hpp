// The POSIX runner: fork and exec. Everything the child needs (its argv, its
// environment, the program's path, the open files) is made before the fork,
// so that between fork and exec the child makes only async-signal-safe calls.
#pragma once

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ; // NOLINT: POSIX declares it nowhere else

// The runner's environment with the changes made.
inline std::vector<std::string> environment_with(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** each = environ; *each != nullptr; ++each) env.emplace_back(*each);
    for (const std::string& change : changes) {
        const std::string name = change.substr(0, change.find('=')) + "=";
        std::erase_if(env, [&](const std::string& e) { return e.starts_with(name); });
        if (change.size() >= name.size()) env.push_back(change);
    }
    return env;
}

// The file that execve runs: the word itself when it names a path, else the
// first of that name on the PATH.
inline std::string program_path(const std::string& word, const std::vector<std::string>& env) {
    if (word.find('/') != std::string::npos) return word;
    std::string dirs = "/usr/bin:/bin";
    for (const std::string& e : env) {
        if (e.starts_with("PATH=")) dirs = e.substr(5);
    }
    for (std::size_t at = 0; at <= dirs.size();) {
        std::size_t end = std::min(dirs.find(':', at), dirs.size());
        std::string candidate = dirs.substr(at, end - at) + "/" + word;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        at = end + 1;
    }
    return word;
}

// Standard input is the pipe that the input steps are written to.
inline std::string input_pipe_path(const std::filesystem::path& /*dir*/) { return "/dev/stdin"; }

struct child_run {
    pid_t pid;
    std::chrono::steady_clock::time_point deadline;
    bool stop_and_continue;
    bool timed_out = false;

    // Called while nothing happens: a stop that its SIGCONT did not undo is
    // undone again, and the deadline is kept.
    bool still_in_time() {
        if (stop_and_continue) ::kill(pid, SIGCONT);
        if (std::chrono::steady_clock::now() < deadline) return true;
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
        timed_out = true;
        return false;
    }
};

// The child's wait status, once it has ended or been killed at the deadline.
inline int wait_for(child_run& child) {
    int wstatus = 0;
    for (;;) {
        pid_t got = ::waitpid(child.pid, &wstatus, WNOHANG);
        if (got == child.pid) return wstatus;
        if (got < 0 && errno != EINTR) return wstatus;
        if (!child.still_in_time()) {
            ::waitpid(child.pid, &wstatus, 0);
            return wstatus;
        }
        ::poll(nullptr, 0, 10);
    }
}

// Bytes waiting in a pipe, counted from either of its ends.
inline int bytes_in_pipe(int fd) {
    int n = 0;
    return ::ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

// Writes the input steps into the program's standard input and reads its
// output, both as they become ready, so that neither side waits on the
// other; each step's wait is kept by its own deadline.
struct feeder {
    const std::vector<input_step>& steps;
    int fd;
    std::size_t step = 0;
    std::size_t written = 0;
    bool waiting = false;
    std::chrono::steady_clock::time_point wait_end{};

    bool wants_to_write() const { return fd >= 0 && !waiting && step < steps.size(); }

    void close_input() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }

    void write_some() {
        const std::string& bytes = steps[step].bytes;
        ssize_t n = bytes.size() == written
                        ? 0
                        : ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            close_input(); // the program went without reading it all
            return;
        }
        written += static_cast<std::size_t>(std::max<ssize_t>(n, 0));
        if (written == bytes.size()) {
            waiting = true;
            wait_end = std::chrono::steady_clock::now() + STEP_DEADLINE;
        }
    }

    // Ends the wait of the current step when what it waits for has come, or
    // its deadline has passed (which run_result.unmet names); closes the
    // input after the last step.
    void check(const std::string& out, std::string& unmet) {
        if (fd < 0) return;
        if (waiting) {
            const std::string& until = steps[step].until;
            bool met =
                until.empty() ? bytes_in_pipe(fd) == 0 : out.find(until) != std::string::npos;
            if (!met && std::chrono::steady_clock::now() < wait_end) return;
            if (!met && unmet.empty()) unmet = until.empty() ? "(the input taken)" : until;
            waiting = false;
            written = 0;
            ++step;
        }
        if (step == steps.size()) close_input();
    }
};

inline run_result run_command(const run_request& req) {
    run_result result;
    std::vector<std::string> env_changes = req.env;
    if (req.stop_and_continue) {
        // In the sanitized builds, LeakSanitizer attaches to the program at
        // its exit with PTRACE_ATTACH, whose SIGSTOP a SIGCONT of ours
        // cancels: the program then spins waiting for its tracer, which waits
        // for a stop that never comes. No leak check for this run.
        const char* asan = std::getenv("ASAN_OPTIONS");
        env_changes.push_back("ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") +
                              ":detect_leaks=0");
    }
    std::vector<std::string> env = environment_with(env_changes);
    std::vector<std::string> words;
    for (const std::string& w : req.argv) words.push_back(naming_input_pipe(w, req.dir));
    const std::string path = program_path(words.at(0), env);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::filesystem::path err_path = beside(req.dir, ".stderr");
    const std::filesystem::path out_path = beside(req.dir, ".stdout");
    int in_pipe[2] = {-1, -1};
    if (req.stdin_terminal) {
        in_pipe[1] = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (in_pipe[1] < 0 || ::grantpt(in_pipe[1]) != 0 || ::unlockpt(in_pipe[1]) != 0) {
            return result;
        }
        in_pipe[0] = ::open(::ptsname(in_pipe[1]), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios typed{};
        ::tcgetattr(in_pipe[0], &typed);
        // No echo: the runner reads nothing back from the terminal.
        typed.c_lflag = (typed.c_lflag | ICANON) & ~tcflag_t{ECHO};
        ::tcsetattr(in_pipe[0], TCSANOW, &typed);
    } else if (req.input.empty()) {
        in_pipe[0] = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    } else if (::pipe2(in_pipe, O_CLOEXEC) != 0) {
        return result;
    }
    int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int out[2] = {-1, -1}; // what the program gets, what the runner reads
    switch (req.out) {
    case stdout_to::pipe:
        if (::pipe2(out, O_CLOEXEC) != 0) return result;
        std::swap(out[0], out[1]);
        break;
    case stdout_to::terminal: {
        out[1] = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (out[1] < 0 || ::grantpt(out[1]) != 0 || ::unlockpt(out[1]) != 0) return result;
        out[0] = ::open(::ptsname(out[1]), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios raw{};
        ::tcgetattr(out[0], &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(out[0], TCSANOW, &raw);
        break;
    }
    case stdout_to::file:
        out[0] = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        break;
    case stdout_to::full:
        out[0] = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        break;
    case stdout_to::closed:
        break;
    }
    // The runner writes into a pipe that the program may leave unread.
    ::signal(SIGPIPE, SIG_IGN);

    pid_t pid = ::fork();
    if (pid == 0) {
        // A group of its own, so that a run killed at the deadline takes
        // whatever it started along.
        ::setpgid(0, 0);
        if (::chdir(req.dir.c_str()) != 0) ::_exit(127);
        ::dup2(in_pipe[0], 0);
        ::dup2(err, 2);
        if (out[0] >= 0) {
            ::dup2(out[0], 1);
        } else {
            ::close(1);
        }
        if (req.nonblocking) ::fcntl(1, F_SETFL, ::fcntl(1, F_GETFL) | O_NONBLOCK);
        // An ignored signal stays ignored across exec.
        ::signal(SIGPIPE, req.ignore_sigpipe ? SIG_IGN : SIG_DFL);
        ::execve(path.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    for (int fd : {in_pipe[0], err, out[0]}) {
        if (fd >= 0) ::close(fd);
    }
    child_run child{pid, std::chrono::steady_clock::now() + req.deadline, req.stop_and_continue};
    feeder input{req.input, in_pipe[1]};
    // A terminal stays open after its Ctrl-D, as a person's does: closed,
    // it would hang up, and a read of it fail, before the Ctrl-D is read.
    int terminal_kept = req.stdin_terminal ? ::fcntl(in_pipe[1], F_DUPFD_CLOEXEC, 0) : -1;
    if (input.fd >= 0) ::fcntl(input.fd, F_SETFL, O_NONBLOCK);
    int reading = out[1];
    bool filled = !req.nonblocking;
    bool interrupted = false;
    char buf[65536];
    // Small reads keep the pipe nearly full while the program is stopped.
    const std::size_t most = req.stop_and_continue ? 4096 : sizeof buf;
    while (input.fd >= 0 || reading >= 0) {
        input.check(result.out, result.unmet);
        // Full when the last of its pages is taken: a write that does not
        // fit what that page has left waits then, or fails with EAGAIN.
        if (!filled) filled = bytes_in_pipe(reading) > ::fcntl(reading, F_GETPIPE_SZ) - 4096;
        pollfd fds[2] = {{filled ? reading : -1, POLLIN, 0},
                         {input.wants_to_write() ? input.fd : -1, POLLOUT, 0}};
        int polled = ::poll(fds, 2, input.waiting || !filled ? 1 : 200);
        if (polled < 0 && errno != EINTR) break;
        if (polled <= 0) {
            if (!child.still_in_time()) break;
            continue;
        }
        if (fds[1].revents != 0) input.write_some();
        if (fds[0].revents == 0) continue;
        std::size_t want = std::min(most, req.read_limit - result.out.size());
        ssize_t n = ::read(reading, buf, want);
        if (n > 0) result.out.append(buf, static_cast<std::size_t>(n));
        if (req.interrupt != 0 && !interrupted && result.out.size() >= req.interrupt_at) {
            ::kill(child.pid, req.interrupt);
            interrupted = true;
        }
        if (n == 0 || (n < 0 && errno != EINTR) || result.out.size() == req.read_limit) {
            ::close(reading); // the end, or the reader goes away
            reading = -1;
        }
        if (n > 0 && req.stop_and_continue) {
            ::kill(child.pid, SIGSTOP);
            ::kill(child.pid, SIGCONT);
        }
    }
    input.close_input();
    if (reading >= 0) ::close(reading);
    int wstatus = wait_for(child);
    if (terminal_kept >= 0) ::close(terminal_kept);
    result.timed_out = child.timed_out;
    if (WIFEXITED(wstatus)) {
        result.status = WEXITSTATUS(wstatus);
    } else {
        result.signal = WTERMSIG(wstatus);
        result.status = 128 + result.signal;
    }
    std::ifstream err_file(err_path, std::ios::binary);
    result.err.assign(std::istreambuf_iterator<char>(err_file), {});
    std::filesystem::remove(err_path);
    if (req.out == stdout_to::file) {
        std::ifstream out_file(out_path, std::ios::binary);
        result.out.assign(std::istreambuf_iterator<char>(out_file), {});
        std::filesystem::remove(out_path);
    }
    return result;
}
