// The Windows program's pure rules, run by the Linux unit tests and by the
// Windows unit tests under Wine alike.
#include "platform/windows/windows_rules.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

// Windows says "Permission denied" for a directory opened as a file; the
// path's attributes tell a directory from a file that may not be read.
TEST(windows_rules, a_refused_open_is_a_directory_only_when_the_attributes_say_so) {
    constexpr std::uint32_t READ_ONLY = 0x01, ARCHIVE = 0x20;
    struct row {
        int error;
        std::uint32_t attributes;
        int shown;
    };
    const row rows[] = {
        {EACCES, sjdump::DIRECTORY_ATTRIBUTE, EISDIR},
        {EACCES, sjdump::DIRECTORY_ATTRIBUTE | READ_ONLY, EISDIR},
        {EACCES, ARCHIVE, EACCES},               // a file that may not be read
        {EACCES, sjdump::NO_ATTRIBUTES, EACCES}, // in a folder that may not be read
        {ENOENT, sjdump::DIRECTORY_ATTRIBUTE, ENOENT},
        {EINVAL, sjdump::NO_ATTRIBUTES, EINVAL},
    };
    for (const row& r : rows) {
        EXPECT_EQ(sjdump::refused_open_error(r.error, r.attributes), r.shown)
            << r.error << " " << r.attributes;
    }
}

// Windows' reason for a failed write, by what it is: a full disk is ENOSPC
// (said), a reader that went away EPIPE (silent); any other keeps the
// errno the program had.
TEST(windows_rules, windows_reasons_are_named_by_what_they_are) {
    struct row {
        std::uint32_t code;
        int crt_error;
        int error;
    };
    const row rows[] = {
        {112, EINVAL, ENOSPC}, // ERROR_DISK_FULL, which Wine's run-time calls EINVAL
        {112, ENOSPC, ENOSPC}, {39, EINVAL, ENOSPC}, // ERROR_HANDLE_DISK_FULL
        {232, EINVAL, EPIPE},                        // ERROR_NO_DATA: Windows' closed pipe
        {233, EINVAL, EPIPE},                        // ERROR_PIPE_NOT_CONNECTED: Wine's
        {109, EINVAL, EPIPE},                        // ERROR_BROKEN_PIPE
        {0, EBADF, EBADF}, // a closed descriptor, found before Windows is asked
        {5, EIO, EACCES},  // ERROR_ACCESS_DENIED
        {6, EIO, EBADF},   // ERROR_INVALID_HANDLE
        {87, EIO, EIO},    // ERROR_INVALID_PARAMETER: no name of its own here
    };
    for (const row& r : rows) {
        EXPECT_EQ(sjdump::write_error_of(r.code, r.crt_error), r.error) << r.code;
    }
}

// Only a program that Explorer started, on a console of its own for input
// and output, waits: a run from a prompt, a batch file, a task or another
// program, or with input or output redirected, must end by itself.
TEST(windows_rules, waits_only_when_started_by_explorer_on_its_console) {
    struct row {
        bool explorer, output_console, input_console, waits;
    };
    const row rows[] = {
        {true, true, true, true},    // dropped on the icon, Send To, double-click
        {true, false, true, false},  // output to a file or a pipe
        {true, true, false, false},  // input redirected
        {true, false, false, false}, //
        {false, true, true, false},  // cmd, PowerShell, a batch file, any other program
        {false, false, true, false}, //
        {false, true, false, false}, //
        {false, false, false, false},
    };
    for (const row& r : rows) {
        EXPECT_EQ(sjdump::waits_for_a_key({r.explorer, r.output_console, r.input_console}), r.waits)
            << r.explorer << r.output_console << r.input_console;
    }
}

// The parent's image as Windows gives it: any folder, any case.
TEST(windows_rules, the_parent_is_explorer_by_its_file_name_in_any_case) {
    struct row {
        const wchar_t* image;
        bool explorer;
    };
    const row rows[] = {
        {L"C:\\Windows\\explorer.exe", true},       {L"C:\\Windows\\Explorer.EXE", true},
        {L"C:\\WINDOWS\\EXPLORER.EXE", true},       {L"explorer.exe", true},
        {L"C:\\Windows\\System32\\cmd.exe", false}, {L"C:\\Tools\\explorer.exe.bak", false},
        {L"C:\\Tools\\myexplorer.exe", false},      {L"C:\\explorer.exe\\other.exe", false},
        {L"C:\\Windows\\explorer", false},          {L"", false},
    };
    for (const row& r : rows) EXPECT_EQ(sjdump::is_explorer_image(r.image), r.explorer);
}

// Japanese in every sublanguage (0x0411 is ja-JP); the prompt follows, with
// the usage after any argument count but one.
TEST(windows_rules, the_prompt_speaks_the_users_language_and_shows_the_usage_on_a_wrong_count) {
    EXPECT_TRUE(sjdump::is_japanese(0x0411));
    EXPECT_TRUE(sjdump::is_japanese(0x0011));
    EXPECT_FALSE(sjdump::is_japanese(0x0409)); // en-US
    EXPECT_FALSE(sjdump::is_japanese(0x0412)); // ko-KR
    EXPECT_FALSE(sjdump::is_japanese(0x0804)); // zh-CN

    EXPECT_TRUE(sjdump::shows_usage(1));  // a double-click
    EXPECT_FALSE(sjdump::shows_usage(2)); // one file dropped
    EXPECT_TRUE(sjdump::shows_usage(3));  // two files dropped
    EXPECT_TRUE(sjdump::shows_usage(10));

    const std::wstring ja_usage = sjdump::pause_prompt(true, true);
    const std::wstring en_usage = sjdump::pause_prompt(false, true);
    EXPECT_NE(ja_usage.find(L"\u4F7F\u3044\u65B9"), std::wstring::npos); // 使い方
    EXPECT_NE(en_usage.find(L"Usage: "), std::wstring::npos);
    EXPECT_EQ(std::wstring(sjdump::pause_prompt(true, false)).find(L"\u4F7F\u3044\u65B9"),
              std::wstring::npos);
    EXPECT_EQ(std::wstring(sjdump::pause_prompt(false, false)),
              L"\r\nPress any key to continue . . .");
}

// Two handles name one Windows file when both are known, on one volume
// whose serial is not 0, with all 128 bits of the id equal; where that
// proves nothing, only a lock that one handle keeps from the other does.
TEST(windows_rules, one_windows_file_needs_a_known_volume_and_the_whole_id_or_a_lock) {
    using sjdump::sameness;
    sjdump::file_identity a;
    a.known = true;
    a.volume = 0x1234ABCD;
    a.id = {7, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0};
    auto changed = [&](auto change) {
        sjdump::file_identity b = a;
        change(b);
        return b;
    };
    const sjdump::file_identity zero = changed([](auto& b) { b.volume = 0; });
    const sjdump::file_identity unknown = changed([](auto& b) { b.known = false; });
    struct row {
        const char* what;
        sjdump::file_identity a, b;
        sameness by_identity;
    };
    const row rows[] = {
        {"one file", a, a, sameness::same},
        {"another volume", a, changed([](auto& b) { b.volume = 0x1234ABCE; }), sameness::different},
        {"the index's low half", a, changed([](auto& b) { b.id[0] = 8; }), sameness::different},
        {"the index's high half", a, changed([](auto& b) { b.id[4] = 1; }), sameness::different},
        {"a ReFS id's high 64 bits", a, changed([](auto& b) { b.id[8] = 10; }),
         sameness::different},
        // Wine: a file system without a drive letter, and a Unix shell's
        // redirection, have serial 0.
        {"serial 0 on both", zero, zero, sameness::unproved},
        {"serial 0 on one", zero, a, sameness::unproved},
        {"serial 0 and another id", zero, changed([](auto& b) { b.id[0] = 8; }),
         sameness::different},
        {"unknown", unknown, a, sameness::unproved},
    };
    for (const row& r : rows) {
        EXPECT_EQ(sjdump::compare_identities(r.a, r.b), r.by_identity) << r.what;
        EXPECT_EQ(sjdump::compare_identities(r.b, r.a), r.by_identity) << r.what;
    }
    // The older call's index, both halves in place.
    sjdump::file_identity old = sjdump::identity_from_index(0x1234ABCD, 0x00000001, 0x00000007);
    EXPECT_EQ(old.id[0], 7);
    EXPECT_EQ(old.id[4], 1);
    EXPECT_EQ(sjdump::compare_identities(old, sjdump::identity_from_index(0x1234ABCD, 1, 8)),
              sameness::different)
        << "the low half tells two files apart";
    EXPECT_EQ(sjdump::compare_identities(old, sjdump::identity_from_index(0x1234ABCD, 2, 7)),
              sameness::different)
        << "the high half tells two files apart";
    EXPECT_EQ(sjdump::compare_identities(old, sjdump::identity_from_index(0x1234ABCD, 1, 7)),
              sameness::same);

    EXPECT_TRUE(sjdump::one_file(sameness::same, false));
    EXPECT_TRUE(sjdump::one_file(sameness::unproved, true)) << "the lock tells";
    EXPECT_FALSE(sjdump::one_file(sameness::unproved, false)) << "no proof: dumped";
    EXPECT_FALSE(sjdump::one_file(sameness::different, true)) << "the ids tell";
}

// Only a lock that the other handle holds tells one file: a console, NUL or
// a pipe refuses every lock, and is not the output for that.
TEST(windows_rules, only_a_lock_violation_shows_one_file) {
    struct row {
        std::uint32_t error;
        bool kept_out;
    };
    const row rows[] = {
        {33, true},  // ERROR_LOCK_VIOLATION
        {1, false},  // ERROR_INVALID_FUNCTION: a console, NUL
        {6, false},  // ERROR_INVALID_HANDLE
        {5, false},  // ERROR_ACCESS_DENIED
        {50, false}, // ERROR_NOT_SUPPORTED
        {0, false},
    };
    for (const row& r : rows) EXPECT_EQ(sjdump::kept_out_by_lock(r.error), r.kept_out) << r.error;
}

// MSYS2's, Git Bash's and Cygwin's terminals are pipes with these names.
TEST(windows_rules, the_pipes_of_msys2_and_cygwin_terminals_are_known_by_name) {
    struct row {
        const wchar_t* name;
        bool terminal;
    };
    const row rows[] = {
        {L"\\msys-dd50a72ab4668b33-pty0-to-master", true},
        {L"\\cygwin-e022582115c10879-pty12-to-master", true},
        {L"\\msys-1888ae32e00d56aa-pty3-to-master", true},
        {L"\\msys-dd50a72ab4668b33-pty0-from-master", false}, // the terminal's input
        {L"\\msys-dd50a72ab4668b33-pty0-to-master-cyg", false},
        {L"\\msys--pty0-to-master", false},
        {L"\\msys-dd50a72ab4668b33-ptyX-to-master", false},
        {L"\\msys-dd50a72ab4668b33-ptyf-to-master", false}, // the pty's number is decimal
        {L"\\msys-dd50a72ab4668b33-pty1a-to-master", false},
        {L"\\pipe\\msys-dd50a72ab4668b33-pty0-to-master", false},
        {L"\\Device\\NamedPipe\\other", false},
        {L"", false},
    };
    for (const row& r : rows) {
        EXPECT_EQ(sjdump::names_a_terminal_pipe(r.name), r.terminal)
            << std::wstring_view(r.name).size();
    }
}

// A Windows console shows the view's colours as its own attributes: red or
// cyan on the console's background, then the console's own again.
TEST(windows_rules, the_view_colours_a_console_by_its_own_attributes) {
    struct row {
        std::uint16_t own;
        unsigned char code;
        std::uint16_t shown;
    };
    const row rows[] = {
        {0x07, '1', 0x0C}, {0x07, '6', 0x03}, {0x07, '9', 0x07}, // grey on black
        {0xF0, '1', 0xFC}, {0xF0, '6', 0xF3}, {0xF0, '9', 0xF0}, // black on white
        {0x1E, '1', 0x1C}, {0x1E, '9', 0x1E},                    // yellow on blue
    };
    for (const row& r : rows) {
        EXPECT_EQ(sjdump::console_attributes(r.own, r.code), r.shown) << r.own << r.code;
    }
}

TEST(windows_rules, the_events_that_end_the_program_give_the_console_its_colours_back) {
    struct row {
        std::uint32_t event; // wincon.h's CTRL_*_EVENT
        bool restores;
    };
    const row rows[] = {
        {0, true},              // Ctrl+C
        {1, true},              // Ctrl+Break
        {2, true},              // the window's close
        {3, false},             // no event has this number
        {4, false}, {5, false}, // log-off
        {6, false},             // shutdown
    };
    for (const row& r : rows) EXPECT_EQ(sjdump::restores_colour_on(r.event), r.restores) << r.event;
}

} // namespace
