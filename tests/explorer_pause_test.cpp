#include "explorer_pause.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Only a program that Explorer started, on a console of its own for input
// and output, waits: a run from a prompt, a batch file, a task or another
// program, or with input or output redirected, must end by itself.
TEST(explorer_pause, waits_only_when_started_by_explorer_on_its_console) {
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
TEST(explorer_pause, the_parent_is_explorer_by_its_file_name_in_any_case) {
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
TEST(explorer_pause, the_prompt_speaks_the_users_language_and_shows_the_usage_on_a_wrong_count) {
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

} // namespace
