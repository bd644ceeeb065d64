// The Windows program's rules that are pure decisions: the facts come from
// Windows (platform_windows.cpp, console.cpp, entry.cpp gather them), the
// answers from here. No Windows header: the Linux unit tests compile and
// run these tables too, as the Windows unit tests do under Wine.
#pragma once

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sjdump {

// Opening a file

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

// A failed write

// What a failed write is called, from Windows' own code: the program writes
// with WriteFile, which says no errno, and C run-times would call several
// of these EINVAL (Wine's a full disk and a closed pipe).
struct windows_write_error {
    std::uint32_t code; // GetLastError() after the write
    int error;          // the errno value it stands for
};

inline constexpr std::array<windows_write_error, 7> WINDOWS_WRITE_ERRORS = {{
    {5, EACCES},   // ERROR_ACCESS_DENIED
    {6, EBADF},    // ERROR_INVALID_HANDLE
    {39, ENOSPC},  // ERROR_HANDLE_DISK_FULL
    {112, ENOSPC}, // ERROR_DISK_FULL
    {109, EPIPE},  // ERROR_BROKEN_PIPE
    {232, EPIPE},  // ERROR_NO_DATA: the reader of a pipe went away (Windows)
    {233, EPIPE},  // ERROR_PIPE_NOT_CONNECTED: the same, under Wine
}};

// The errno value of a failed write: the one that Windows' code stands
// for, else the one the program had (EBADF for a closed descriptor, before
// Windows is asked; EIO for a reason without a name here).
inline int write_error_of(std::uint32_t windows_code, int crt_error) {
    const auto* found = std::find_if(
        WINDOWS_WRITE_ERRORS.begin(), WINDOWS_WRITE_ERRORS.end(),
        [windows_code](const windows_write_error& e) { return e.code == windows_code; });
    return found != WINDOWS_WRITE_ERRORS.end() ? found->error : crt_error;
}

// Whether standard output is the input file

// Who a Windows file is: its volume's serial number and its id on the
// volume (128 bits on ReFS; NTFS's 64-bit index fills the low half).
struct file_identity {
    bool known = false;
    std::uint64_t volume = 0;
    std::array<unsigned char, 16> id{};
};

// The identity that the older call gives: a 32-bit serial and a 64-bit
// index in two halves, put where NTFS puts its index in a 128-bit id.
inline file_identity identity_from_index(std::uint32_t volume, std::uint32_t index_high,
                                         std::uint32_t index_low) {
    file_identity who;
    who.known = true;
    who.volume = volume;
    std::uint64_t index = (std::uint64_t{index_high} << 32) | index_low;
    for (std::size_t i = 0; i < 8; ++i) who.id[i] = static_cast<unsigned char>(index >> (8 * i));
    return who;
}

enum class sameness : std::uint8_t { same, different, unproved };

// What two identities tell: one file when both are known with the same
// volume and all 128 bits of the id; two when the ids differ. The same id
// with a serial of 0 proves nothing (Wine gives 0 to every file system
// without a drive letter, and two of those may hold the same id), and
// neither does an identity that Windows would not tell.
inline sameness compare_identities(const file_identity& a, const file_identity& b) {
    if (!a.known || !b.known) return sameness::unproved;
    if (a.id != b.id) return sameness::different;
    if (a.volume == 0 || b.volume == 0) return sameness::unproved;
    return a.volume == b.volume ? sameness::same : sameness::different;
}

// Where the identities prove nothing, a lock is asked: Windows keeps
// byte-range locks per file, so a lock taken through one handle keeps the
// other out only when both are one file. Without proof a dump goes ahead:
// two different files must always be dumped.
inline bool one_file(sameness by_identity, bool locks_collide) {
    return by_identity == sameness::same || (by_identity == sameness::unproved && locks_collide);
}

// Whether the second lock failed because the first holds the byte. Any
// other failure (a console, NUL or a pipe takes no lock at all) says
// nothing of sameness: sjdump CONIN$ >> out.txt is a dump.
inline constexpr std::uint32_t LOCK_VIOLATION = 33; // ERROR_LOCK_VIOLATION
inline bool kept_out_by_lock(std::uint32_t lock_error) { return lock_error == LOCK_VIOLATION; }

// The terminal and the console

namespace windows_rules_detail {

// Takes the digits (hex: hex digits) at the start of name, at least one.
inline bool take_digits(std::wstring_view& name, bool hex) {
    std::size_t n = 0;
    while (n < name.size() && ((name[n] >= L'0' && name[n] <= L'9') ||
                               (hex && ((name[n] >= L'a' && name[n] <= L'f') ||
                                        (name[n] >= L'A' && name[n] <= L'F'))))) {
        ++n;
    }
    name.remove_prefix(n);
    return n > 0;
}

inline bool take(std::wstring_view& name, std::wstring_view part) {
    if (!name.starts_with(part)) return false;
    name.remove_prefix(part.size());
    return true;
}

} // namespace windows_rules_detail

// Whether a pipe's name is that of the terminal of MSYS2, Git Bash or
// Cygwin, whose programs see their terminal as a pipe named
// \msys-HEX-ptyN-to-master or \cygwin-HEX-ptyN-to-master: a terminal
// that shows UTF-8.
inline bool names_a_terminal_pipe(std::wstring_view name) {
    using windows_rules_detail::take, windows_rules_detail::take_digits;
    if (!take(name, L"\\msys-") && !take(name, L"\\cygwin-")) return false;
    return take_digits(name, true) && take(name, L"-pty") && take_digits(name, false) &&
           name == L"-to-master";
}

// The console attributes for the view's escape ESC [ 3 code m, from the
// console's own: 1 red, 6 cyan, 9 the console's own again.
inline std::uint16_t console_attributes(std::uint16_t own, unsigned char code) {
    constexpr std::uint16_t BLUE = 0x1, GREEN = 0x2, RED = 0x4, INTENSITY = 0x8; // FOREGROUND_*
    auto background = static_cast<std::uint16_t>(own & ~0x0F);
    if (code == '1') return background | RED | INTENSITY;
    if (code == '6') return background | GREEN | BLUE;
    return own;
}

// The console control events (wincon.h's CTRL_*_EVENT) after which the
// console gets its own attributes back from a coloured view: those that end
// the program, Ctrl+C, Ctrl+Break and the window's close. A log-off or a
// shutdown is sent to services, not to a console program.
inline constexpr std::uint32_t CONTROL_C = 0, CONTROL_BREAK = 1, CONTROL_CLOSE = 2;
inline bool restores_colour_on(std::uint32_t control_event) {
    return control_event == CONTROL_C || control_event == CONTROL_BREAK ||
           control_event == CONTROL_CLOSE;
}

// The Explorer wait

// A Windows user who drops a file onto sjdump.exe (or a shortcut to it),
// uses Send To, or double-clicks it, gets a console window of the program's
// own, which closes the moment the program ends. Started so, the program
// waits for a key after everything else, so that the dump can be read.
// Started from a prompt, a batch file or any other program, or with its
// input or output redirected, it never waits.

// Whether a parent's image path names Explorer: its file name, in any
// case (Windows itself starts C:\Windows\Explorer.EXE).
inline bool is_explorer_image(const wchar_t* image) {
    const wchar_t* name = image;
    for (const wchar_t* p = image; *p != L'\0'; ++p) {
        if (*p == L'\\' || *p == L'/') name = p + 1;
    }
    const wchar_t* explorer = L"explorer.exe";
    for (; *name != L'\0' && *explorer != L'\0'; ++name, ++explorer) {
        wchar_t c =
            *name >= L'A' && *name <= L'Z' ? static_cast<wchar_t>(*name - L'A' + L'a') : *name;
        if (c != *explorer) return false;
    }
    return *name == L'\0' && *explorer == L'\0';
}

// Whether a Windows language id (GetUserDefaultUILanguage) is Japanese,
// in any of its sublanguages.
inline bool is_japanese(unsigned language_id) {
    constexpr unsigned PRIMARY_LANGUAGE_MASK = 0x3FF, LANG_JAPANESE_ID = 0x11;
    return (language_id & PRIMARY_LANGUAGE_MASK) == LANG_JAPANESE_ID;
}

// A run with one argument dumped a file; any other count (a double-click
// gives none, two files dropped give two) gets the usage with its prompt.
inline bool shows_usage(int argc) { return argc != 2; }

// What the program knows of how it was started.
struct start_facts {
    bool parent_is_explorer = false; // Explorer started it
    bool output_is_console = false;  // standard output is a console
    bool input_is_console = false;   // standard input is a console
};

inline bool waits_for_a_key(const start_facts& facts) {
    return facts.parent_is_explorer && facts.output_is_console && facts.input_is_console;
}

// The prompt, written to the console only: in Japanese on a Japanese
// system, in the words of Windows' own pause, else in English. After an
// argument error (a double-click gives none) it says how to use the tool.
inline const wchar_t* pause_prompt(bool japanese, bool with_usage) {
    if (japanese) {
        return with_usage ? L"\r\n\r\n使い方: ファイルを 1 つ sjdump.exe にドラッグ アンド "
                            L"ドロップするか、"
                            L"コマンド プロンプトで「sjdump ファイル名」と入力してください。\r\n"
                            L"続行するには何かキーを押してください . . ."
                          : L"\r\n続行するには何かキーを押してください . . .";
    }
    return with_usage ? L"\r\n\r\nUsage: drag and drop one file onto sjdump.exe, or type "
                        L"\"sjdump FILE\" at a command prompt.\r\nPress any key to continue . . ."
                      : L"\r\nPress any key to continue . . .";
}

} // namespace sjdump
