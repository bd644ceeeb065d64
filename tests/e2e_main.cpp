// e2e_tests [--windows] [--env=NAME=value...] [GTEST OPTIONS] -- COMMAND...
// Runs the end-to-end cases against COMMAND, the native program or the
// Windows .exe under Wine, with the variables of --env set in each run's
// environment (Wine's prefix and locale) before the case's own:
//   e2e_tests -- build/default/sjdump
//   e2e_tests --windows -- /usr/lib/wine/wine64 build/windows/sjdump.exe
// Built as a Windows program, it runs the Windows rows against the .exe:
//   e2e_tests.exe -- build\windows\sjdump.exe
// Every case is listed whatever the command (ctest lists them once, for
// both programs); a case for the other program is skipped when run.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "e2e_case.hpp"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    int i = 1;
    bool listing = false;
    options().windows = ON_WINDOWS_ITSELF;
    for (; i < argc && std::string(argv[i]) != "--"; ++i) {
        if (std::string(argv[i]) == "--windows") options().windows = true;
        if (std::string(argv[i]) == "--gtest_list_tests") listing = true;
        if (std::string(argv[i]).starts_with("--env=")) options().env.push_back(argv[i] + 6);
    }
    int own_args = i;
    // The cases run in directories of their own: name the program and its
    // files by absolute paths.
    for (++i; i < argc; ++i) {
        std::string word = argv[i];
        options().command.push_back(fs::exists(word) ? fs::absolute(word).string() : word);
    }
    if (options().command.empty() && !listing) {
        std::fprintf(
            stderr,
            "usage: e2e_tests [--windows] [--env=NAME=value...] [GTEST OPTIONS] -- COMMAND...\n");
        return 2;
    }
    ::testing::InitGoogleTest(&own_args, argv);
    return RUN_ALL_TESTS();
}
