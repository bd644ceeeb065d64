// Stands in for Explorer in the Windows start-up tests: built as
// explorer.exe (and under another name for contrast), it starts the command
// line it is given, in its own console, waits for it, and writes how long
// it ran to elapsed.txt.
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, argv[1], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        return 3;
    }
    DWORD start = GetTickCount();
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD ms = GetTickCount() - start;
    FILE* f = _wfopen(L"elapsed.txt", L"w");
    if (f != nullptr) {
        std::fprintf(f, "%lu\n", static_cast<unsigned long>(ms));
        std::fclose(f);
    }
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    return static_cast<int>(code);
}
