// e2e_tests [--windows] -- COMMAND...
// Runs the end-to-end cases against COMMAND, the native program or the
// Windows .exe under Wine:
//   e2e_tests -- build/default/sjdump
//   e2e_tests --windows -- /usr/lib/wine/wine64 build/windows/sjdump.exe
// Built as a Windows program, it runs the Windows rows against the .exe:
//   e2e_tests.exe -- build\windows\sjdump.exe

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "run_command.hpp"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    // Read before InitGoogleTest, which instantiates the table's rows.
    int i = 1;
#ifdef _WIN32
    options().windows = true;
#endif
    for (; i < argc && std::string(argv[i]) != "--"; ++i) {
        if (std::string(argv[i]) == "--windows") options().windows = true;
    }
    // The cases run in directories of their own: name the program and its
    // files by absolute paths.
    for (++i; i < argc; ++i) {
        std::string word = argv[i];
        options().command.push_back(fs::exists(word) ? fs::absolute(word).string() : word);
    }
    if (options().command.empty()) {
        std::fprintf(stderr, "usage: e2e_tests [--windows] -- COMMAND...\n");
        return 2;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
