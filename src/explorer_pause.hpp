// A Windows user who drops a file onto sjdump.exe (or a shortcut to it),
// uses Send To, or double-clicks it, gets a console window of the program's
// own, which closes the moment the program ends. Started so, the program
// waits for a key after everything else, so that the dump can be read.
// Started from a prompt, a batch file or any other program, or with its
// input or output redirected, it never waits.
#pragma once

namespace sjdump {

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
