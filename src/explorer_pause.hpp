// A Windows user who drops a file onto sjdump.exe (or a shortcut to it),
// uses Send To, or double-clicks it, gets a console window of the program's
// own, which closes the moment the program ends. Started so, the program
// waits for a key after everything else, so that the dump can be read.
// Started from a prompt, a batch file or any other program, or with its
// input or output redirected, it never waits.
#pragma once

namespace sjdump {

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
        return with_usage ? L"\r\n\r\n使い方: ファイルを sjdump.exe にドロップするか、"
                            L"コマンド プロンプトで sjdump ファイル名 と入力してください。\r\n"
                            L"続行するには何かキーを押してください . . ."
                          : L"\r\n続行するには何かキーを押してください . . .";
    }
    return with_usage ? L"\r\n\r\nUsage: drop a file onto sjdump.exe, or run sjdump FILE at a "
                        L"command prompt.\r\nPress any key to continue . . ."
                      : L"\r\nPress any key to continue . . .";
}

} // namespace sjdump
