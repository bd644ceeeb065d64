// Runs the program under test as a child process, the way a user would:
// in a working directory, with its standard output captured, sent to
// /dev/full, closed, or read only in part. The Windows runner starts it
// with CreateProcessW, its command line quoted by Windows' own rules.
#pragma once

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#endif

// The command that runs the program: set from e2e_tests' command line.
struct command_options {
    std::vector<std::string> command;
    bool windows = false; // the command runs the .exe (under Wine, or on Windows)
};

inline command_options& options() {
    static command_options opts;
    return opts;
}

// A terminal is a pseudo-terminal in raw mode, so that the program's CR LF
// arrives as it wrote it (Linux runner only).
enum class stdout_to { pipe, dev_full, closed, terminal };

struct run_request {
    std::filesystem::path dir;
    std::vector<std::string> args; // after the command
    stdout_to out = stdout_to::pipe;
    std::size_t read_limit = std::string::npos; // close the pipe after this many bytes
    bool ignore_sigpipe = false;
    // Standard output made non-blocking, as an event-loop parent leaves
    // it, and read only after read_delay: the program finds it full.
    bool nonblocking = false;
    std::chrono::milliseconds read_delay{0};
    // Set in the program's environment ("NAME=value"), or taken out of it
    // ("NAME").
    std::vector<std::string> env{};
    // Stop and continue the program after every read of its output, so that
    // its writes into the full pipe return early, having written only part.
    bool stop_and_continue = false;
    // No run may hang the suite: a child still running at the deadline is
    // killed, with everything it started.
    std::chrono::milliseconds deadline{120000};
    // Standard output a pipe named as MSYS2's terminals name theirs
    // (Windows runner only).
    bool msys_terminal_pipe = false;
};

struct run_result {
    std::string out;
    std::string err;
    int status = -1; // the exit status, or 128 + the signal that ended it
    int signal = 0;
    bool timed_out = false; // killed at the deadline
};

#ifdef _WIN32

// A path or argument in UTF-8, as the table writes them, for Windows.
inline std::wstring widen(const std::string& utf8) {
    if (utf8.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

// One word of a command line, quoted so that the C run-time's parser (and
// CommandLineToArgvW) gives it back unchanged: backslashes are doubled only
// before a quote or the closing quote.
inline std::wstring quoted(const std::wstring& word) {
    if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) return word;
    std::wstring q = L"\"";
    for (std::size_t i = 0;; ++i) {
        std::size_t backslashes = 0;
        while (i < word.size() && word[i] == L'\\') ++i, ++backslashes;
        if (i == word.size()) {
            q.append(backslashes * 2, L'\\');
            break;
        }
        if (word[i] == L'"') {
            q.append(backslashes * 2 + 1, L'\\');
        } else {
            q.append(backslashes, L'\\');
        }
        q += word[i];
    }
    return q + L"\"";
}

// Standard input is NUL; standard error goes to a file beside dir. Only
// a captured output is known here: the faults are Linux's.
inline run_result run_command(const run_request& req) {
    std::vector<std::string> words = options().command;
    words.insert(words.end(), req.args.begin(), req.args.end());
    std::wstring line;
    for (const std::string& w : words) {
        if (!line.empty()) line += L' ';
        line += quoted(widen(w));
    }
    std::filesystem::path err_path =
        req.dir.parent_path() / (req.dir.filename().wstring() + L".stderr");
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE read_end = nullptr, write_end = nullptr;
    if (req.msys_terminal_pipe) {
        static int made = 0;
        std::wstring name = L"\\\\.\\pipe\\msys-" + std::to_wstring(GetCurrentProcessId()) +
                            L"0" + std::to_wstring(++made) + L"-pty0-to-master";
        read_end = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE, 1, 65536,
                                    65536, 0, nullptr);
        write_end = CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inherited, OPEN_EXISTING, 0,
                                nullptr);
        if (read_end == INVALID_HANDLE_VALUE || write_end == INVALID_HANDLE_VALUE) return {};
    } else {
        if (!CreatePipe(&read_end, &write_end, &inherited, 0)) return {};
        SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    }
    HANDLE nul = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                             OPEN_EXISTING, 0, nullptr);
    HANDLE err = CreateFileW(err_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                             &inherited, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nul;
    si.hStdOutput = write_end;
    si.hStdError = err;
    PROCESS_INFORMATION pi{};
    BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  req.dir.c_str(), &si, &pi);
    CloseHandle(write_end);
    CloseHandle(nul);
    CloseHandle(err);
    run_result result;
    if (!started) {
        CloseHandle(read_end);
        result.status = 127;
        return result;
    }
    auto deadline = std::chrono::steady_clock::now() + req.deadline;
    char buf[65536];
    while (result.out.size() < req.read_limit) {
        DWORD ready = 0;
        if (!PeekNamedPipe(read_end, nullptr, 0, nullptr, &ready, nullptr)) break; // all written
        if (ready == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                TerminateProcess(pi.hProcess, 137);
                result.timed_out = true;
                break;
            }
            Sleep(1);
            continue;
        }
        DWORD want = static_cast<DWORD>(
            std::min<std::size_t>({sizeof buf, ready, req.read_limit - result.out.size()}));
        DWORD got = 0;
        if (!ReadFile(read_end, buf, want, &got, nullptr) || got == 0) break;
        result.out.append(buf, got);
    }
    CloseHandle(read_end);
    if (WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0) {
        TerminateProcess(pi.hProcess, 137);
        WaitForSingleObject(pi.hProcess, INFINITE);
        result.timed_out = true;
    }
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    result.status = static_cast<int>(code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    std::ifstream err_file(err_path, std::ios::binary);
    result.err.assign(std::istreambuf_iterator<char>(err_file), {});
    err_file.close();
    std::filesystem::remove(err_path);
    return result;
}

#else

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

inline std::string read_up_to(int fd, std::size_t limit, child_run& child) {
    std::string data;
    char buf[65536];
    // Small reads keep the pipe nearly full while the program is stopped.
    std::size_t most = child.stop_and_continue ? 4096 : sizeof buf;
    while (data.size() < limit) {
        pollfd ready{fd, POLLIN, 0};
        int polled = ::poll(&ready, 1, 200);
        if (polled == 0) {
            if (!child.still_in_time()) break;
            continue;
        }
        if (polled < 0 && errno == EINTR) continue;
        std::size_t want = std::min(most, limit - data.size());
        ssize_t n = ::read(fd, buf, want);
        if (n > 0) {
            data.append(buf, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
        if (child.stop_and_continue) {
            ::kill(child.pid, SIGSTOP);
            ::kill(child.pid, SIGCONT);
        }
    }
    return data;
}

// The child's wait status, once it has ended or been killed at the
// deadline.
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
    if (req.out == stdout_to::terminal) {
        out_pipe[0] = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (out_pipe[0] < 0 || ::grantpt(out_pipe[0]) != 0 || ::unlockpt(out_pipe[0]) != 0)
            return {};
        out_pipe[1] = ::open(::ptsname(out_pipe[0]), O_RDWR | O_NOCTTY);
        termios raw{};
        ::tcgetattr(out_pipe[1], &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(out_pipe[1], TCSANOW, &raw);
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        // A group of its own, so that a run killed at the deadline takes
        // whatever it started along.
        ::setpgid(0, 0);
        if (::chdir(req.dir.c_str()) != 0) ::_exit(127);
        int in = ::open("/dev/null", O_RDONLY);
        int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, 0);
        ::dup2(err, 2);
        for (const std::string& e : req.env) {
            std::size_t eq = e.find('=');
            if (eq == std::string::npos) {
                ::unsetenv(e.c_str());
            } else {
                ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
            }
        }
        if (req.out == stdout_to::pipe || req.out == stdout_to::terminal) {
            ::dup2(out_pipe[1], 1);
            ::close(out_pipe[0]);
            ::close(out_pipe[1]);
            if (req.nonblocking) ::fcntl(1, F_SETFL, ::fcntl(1, F_GETFL) | O_NONBLOCK);
        } else if (req.out == stdout_to::dev_full) {
            ::dup2(::open("/dev/full", O_WRONLY), 1);
        } else {
            ::close(1);
        }
        // An ignored signal stays ignored across exec.
        ::signal(SIGPIPE, req.ignore_sigpipe ? SIG_IGN : SIG_DFL);
        if (req.stop_and_continue) {
            // In the sanitized builds, LeakSanitizer attaches to the program
            // at its exit with PTRACE_ATTACH, whose SIGSTOP a SIGCONT of ours
            // cancels: the program then spins waiting for its tracer, which
            // waits for a stop that never comes. No leak check for this run.
            const char* asan = std::getenv("ASAN_OPTIONS");
            std::string options_with = std::string(asan != nullptr ? asan : "") + ":detect_leaks=0";
            ::setenv("ASAN_OPTIONS", options_with.c_str(), 1);
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    run_result result;
    child_run child{pid, std::chrono::steady_clock::now() + req.deadline, req.stop_and_continue};
    if (req.out == stdout_to::pipe || req.out == stdout_to::terminal) {
        ::close(out_pipe[1]);
        ::poll(nullptr, 0, static_cast<int>(req.read_delay.count()));
        result.out = read_up_to(out_pipe[0], req.read_limit, child);
        ::close(out_pipe[0]);
    }
    int wstatus = wait_for(child);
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
    return result;
}

#endif

// A path that the table writes in UTF-8, as the file system names it.
inline std::filesystem::path native_path(const std::string& utf8) {
#ifdef _WIN32
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#else
    return std::filesystem::path(utf8);
#endif
}

// A path that the runner itself may use beyond 260 characters: on Windows
// the \\?\ form, which needs no long-path setting, else the path itself.
inline std::filesystem::path long_form(const std::filesystem::path& path) {
#ifdef _WIN32
    return std::filesystem::path(L"\\\\?\\" +
                                 std::filesystem::absolute(path).make_preferred().wstring());
#else
    return path;
#endif
}

#ifdef _WIN32
// Removes a tree by its \\?\ form, which Windows takes beyond 260
// characters.
inline void remove_long_tree(const std::wstring& path) {
    WIN32_FIND_DATAW found;
    HANDLE each = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (each != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring inside = path + L"\\" + name;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                remove_long_tree(inside);
            } else {
                DeleteFileW(inside.c_str());
            }
        } while (FindNextFileW(each, &found));
        FindClose(each);
    }
    RemoveDirectoryW(path.c_str());
}
#endif

// Removes a case's directory and all it holds. The C++ library of the
// Windows runner fails on paths beyond 260 characters: there the tree goes
// by its \\?\ form.
inline void remove_tree(const std::filesystem::path& dir) {
    std::error_code failed;
    std::filesystem::remove_all(dir, failed);
#ifdef _WIN32
    if (failed) remove_long_tree(long_form(dir).wstring());
#endif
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
    heading.pop_back(); // its LF, which goes out as CR LF
    return "\r\nFile: " + path + "\r\n\r\n" + heading + "\r\n\r\n";
}

// A fresh, empty working directory for one case.
inline std::filesystem::path case_dir(const std::string& name) {
#ifdef _WIN32
    int pid = ::_getpid();
#else
    int pid = ::getpid();
#endif
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("sjdump_e2e_" + std::to_string(pid) + "_" + name);
    remove_tree(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
