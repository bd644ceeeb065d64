// The Windows runner: CreateProcessW, with the command line quoted by
// Windows' own rules and an environment block of the request's. Standard
// input is NUL; the input steps go to a named pipe that the program opens
// by its path (INPUT_PIPE). Standard output is a pipe (an ordinary one or
// one named as MSYS2's terminals name theirs) or a file. The faults of
// standard output (a terminal, /dev/full, a closed one) and a written
// standard input are the POSIX runner's alone.
#pragma once

#include <algorithm>
#include <fstream>
#include <iterator>
#include <windows.h>

// A path or argument in UTF-8, as the tables write them, for Windows.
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

// The runner's environment block with the changes made: NAME=value strings,
// each ended by a NUL, and a NUL after the last.
inline std::wstring environment_block(const std::vector<std::string>& changes) {
    std::vector<std::wstring> env;
    wchar_t* strings = GetEnvironmentStringsW();
    for (const wchar_t* each = strings; *each != L'\0'; each += wcslen(each) + 1) {
        env.emplace_back(each);
    }
    FreeEnvironmentStringsW(strings);
    for (const std::string& change : changes) {
        const std::wstring wide = widen(change);
        const std::wstring name = wide.substr(0, wide.find(L'=')) + L"=";
        std::erase_if(env, [&](const std::wstring& e) {
            return e.size() >= name.size() &&
                   CompareStringOrdinal(e.data(), static_cast<int>(name.size()), name.data(),
                                        static_cast<int>(name.size()), TRUE) == CSTR_EQUAL;
        });
        if (wide.size() >= name.size()) env.push_back(wide);
    }
    std::wstring block;
    for (const std::wstring& e : env) block += e + L'\0';
    return block + L'\0';
}

// A named pipe of the run's own, named for its directory.
inline std::string input_pipe_path(const std::filesystem::path& dir) {
    return "\\\\.\\pipe\\" + dir.filename().string();
}

// Writes the input steps into the named pipe, with overlapped calls, so that
// the runner reads the output while it waits. The pipe keeps no bytes of
// its own (a buffer of 0): a write ends once the program has read all of
// it, and a step waits for that, then for its `until`, both within its
// deadline. Each step is written only after the one before has ended.
struct pipe_feeder {
    const std::vector<input_step>& steps;
    HANDLE pipe = INVALID_HANDLE_VALUE;
    OVERLAPPED io{};
    bool busy = false;      // the connection or a write is under way in io
    bool connected = false; // the program has opened the pipe
    bool written = false;   // the program has read the current step
    std::size_t step = 0;
    std::chrono::steady_clock::time_point wait_end{};

    bool open() const { return pipe != INVALID_HANDLE_VALUE; }

    void close_input() {
        if (!open()) return;
        DWORD n = 0;
        if (busy && CancelIoEx(pipe, &io)) GetOverlappedResult(pipe, &io, &n, TRUE);
        CloseHandle(pipe);
        pipe = INVALID_HANDLE_VALUE;
        busy = false;
    }

    // The overlapped call just made in io: under way, or failed (the
    // program went without reading).
    void started(BOOL ended_at_once) {
        busy = ended_at_once || GetLastError() == ERROR_IO_PENDING;
        if (!busy) close_input();
    }

    void connect() {
        BOOL ended_at_once = ConnectNamedPipe(pipe, &io);
        if (!ended_at_once && GetLastError() == ERROR_PIPE_CONNECTED) {
            connected = true; // opened before the runner asked
            return;
        }
        started(ended_at_once);
    }

    void check(const std::string& out, std::string& unmet) {
        if (!open()) return;
        const auto now = std::chrono::steady_clock::now();
        if (busy) {
            DWORD n = 0;
            BOOL ended = GetOverlappedResult(pipe, &io, &n, FALSE);
            if (!ended && GetLastError() == ERROR_IO_INCOMPLETE) {
                // The program may open the pipe late, or never: the run's
                // own deadline ends that wait.
                if (!connected || now < wait_end) return;
                if (unmet.empty()) unmet = "(the input taken)";
                close_input();
                return;
            }
            busy = false;
            if (!ended) {
                close_input();
                return;
            }
            if (connected) written = true; // the program read all of the step
            connected = true;
        }
        if (!connected) return;
        if (written) {
            const std::string& until = steps[step].until;
            bool met = until.empty() || out.find(until) != std::string::npos;
            if (!met && now < wait_end) return;
            if (!met && unmet.empty()) unmet = until;
            written = false;
            ++step;
        }
        if (step == steps.size()) {
            close_input();
            return;
        }
        const std::string& bytes = steps[step].bytes;
        wait_end = now + STEP_DEADLINE;
        started(WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &io));
    }
};

inline run_result run_command(const run_request& req) {
    run_result result;
    std::wstring line;
    bool named_input = false;
    for (const std::string& w : req.argv) {
        if (!line.empty()) line += L' ';
        line += quoted(widen(naming_input_pipe(w, req.dir)));
        named_input = named_input || w.find(INPUT_PIPE) != std::string::npos;
    }
    pipe_feeder input{req.input};
    if (named_input) {
        input.pipe = CreateNamedPipeW(widen(input_pipe_path(req.dir)).c_str(),
                                      PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED |
                                          FILE_FLAG_FIRST_PIPE_INSTANCE,
                                      PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
        if (!input.open()) return result;
        input.connect();
    }
    std::wstring env = environment_block(req.env);
    const std::filesystem::path err_path = beside(req.dir, ".stderr");
    const std::filesystem::path out_path = beside(req.dir, ".stdout");
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE read_end = nullptr, write_end = nullptr;
    if (req.out == stdout_to::file) {
        write_end = CreateFileW(out_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                CREATE_ALWAYS, 0, nullptr);
    } else if (req.msys_terminal_pipe) {
        static int made = 0;
        std::wstring name = L"\\\\.\\pipe\\msys-" + std::to_wstring(GetCurrentProcessId()) + L"0" +
                            std::to_wstring(++made) + L"-pty0-to-master";
        read_end = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE, 1, 65536,
                                    65536, 0, nullptr);
        write_end =
            CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inherited, OPEN_EXISTING, 0, nullptr);
        if (read_end == INVALID_HANDLE_VALUE || write_end == INVALID_HANDLE_VALUE) return result;
    } else {
        if (!CreatePipe(&read_end, &write_end, &inherited, 0)) return result;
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
    // Under Wine a start now and then fails for no reason of the program's,
    // which never ran: it is tried again, twice at most.
    BOOL started = FALSE;
    for (int tries = 0; !started && tries < 3; ++tries) {
        if (tries > 0) Sleep(200);
        started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                 CREATE_UNICODE_ENVIRONMENT, env.data(), req.dir.c_str(), &si, &pi);
    }
    const DWORD start_error = started ? 0 : GetLastError();
    CloseHandle(write_end);
    CloseHandle(nul);
    CloseHandle(err);
    if (!started) {
        if (read_end != nullptr) CloseHandle(read_end);
        input.close_input();
        result.status = 127;
        result.err = "CreateProcessW failed: error " + std::to_string(start_error);
        return result;
    }
    auto deadline = std::chrono::steady_clock::now() + req.deadline;
    char buf[65536];
    while (read_end != nullptr && result.out.size() < req.read_limit) {
        input.check(result.out, result.unmet);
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
    input.close_input();
    if (read_end != nullptr) CloseHandle(read_end);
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
    if (req.out == stdout_to::file) {
        std::ifstream out_file(out_path, std::ios::binary);
        result.out.assign(std::istreambuf_iterator<char>(out_file), {});
        out_file.close();
        std::filesystem::remove(out_path);
    }
    return result;
}
