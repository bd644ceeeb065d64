// The Windows runner: CreateProcessW, with the command line quoted by
// Windows' own rules and an environment block of the request's. Standard
// input is NUL; standard output a pipe (an ordinary one or one named as
// MSYS2's terminals name theirs) or a file. The faults of standard output
// (a terminal, /dev/full, a closed one) and a written input are the POSIX
// runner's alone.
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

inline run_result run_command(const run_request& req) {
    run_result result;
    std::wstring line;
    for (const std::string& w : req.argv) {
        if (!line.empty()) line += L' ';
        line += quoted(widen(w));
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
    BOOL started =
        CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                       env.data(), req.dir.c_str(), &si, &pi);
    CloseHandle(write_end);
    CloseHandle(nul);
    CloseHandle(err);
    if (!started) {
        if (read_end != nullptr) CloseHandle(read_end);
        result.status = 127;
        return result;
    }
    auto deadline = std::chrono::steady_clock::now() + req.deadline;
    char buf[65536];
    while (read_end != nullptr && result.out.size() < req.read_limit) {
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
