// The Windows program's start and end: its arguments in UTF-16, and the
// Explorer wait (windows_rules.hpp says when and what).
#include <conio.h>
#include <windows.h>
#include <winternl.h>

#include "platform.hpp"
#include "windows_rules.hpp"

namespace {

bool is_console(DWORD which) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

bool parent_is_explorer() {
    PROCESS_BASIC_INFORMATION info{};
    if (NtQueryInformationProcess(GetCurrentProcess(), ProcessBasicInformation, &info, sizeof info,
                                  nullptr) < 0) {
        return false;
    }
    auto parent_id = static_cast<DWORD>(info.InheritedFromUniqueProcessId);
    HANDLE parent = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, parent_id);
    if (parent == nullptr) return false;
    wchar_t image[MAX_PATH * 4];
    DWORD len = MAX_PATH * 4;
    bool explorer =
        QueryFullProcessImageNameW(parent, 0, image, &len) && sjdump::is_explorer_image(image);
    CloseHandle(parent);
    return explorer;
}

// How the program was started; the parent is looked up only when both
// standard streams are consoles.
sjdump::start_facts read_start_facts() {
    sjdump::start_facts facts;
    facts.output_is_console = is_console(STD_OUTPUT_HANDLE);
    facts.input_is_console = is_console(STD_INPUT_HANDLE);
    if (facts.output_is_console && facts.input_is_console) {
        facts.parent_is_explorer = parent_is_explorer();
    }
    return facts;
}

// Writes prompt to the console, never to a file or pipe, and waits for a
// key.
void wait_for_a_key(const wchar_t* prompt) {
    DWORD written = 0;
    WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), prompt, static_cast<DWORD>(wcslen(prompt)),
                  &written, nullptr);
    FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
    _getwch();
}

} // namespace

// mingw-w64's start-up expands wildcards in arguments when this is set; the
// tool takes its one argument as a path exactly as typed.
extern "C" {
int _dowildcard = 0; // NOLINT: name and linkage are the C runtime's
}

// The arguments in UTF-16 (the program is linked with -municode), so that
// every name that Windows allows reaches the program unchanged.
extern "C" int wmain(int argc, wchar_t** argv) {
    int status = sjdump::run_program(argc, argv);
    // Started from Explorer, the console closes when the program ends.
    if (sjdump::waits_for_a_key(read_start_facts())) {
        bool japanese = sjdump::is_japanese(GetUserDefaultUILanguage());
        wait_for_a_key(sjdump::pause_prompt(japanese, sjdump::shows_usage(argc)));
    }
    return status;
}
