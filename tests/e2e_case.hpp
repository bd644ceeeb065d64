// One end-to-end case type: the files a case puts in its working directory,
// the environment, standard input, what standard output is, the arguments,
// the output expected (whole, its start, or the screen a terminal shows),
// standard error, the status, the files after, and which programs the case
// runs against. A table of cases is a vector of them; run_case runs one
// against the command that e2e_tests was given: the native program, or the
// Windows .exe under Wine (or on Windows itself).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#ifdef _WIN32
#include <process.h>
#else
#include <iconv.h>
#include <unistd.h>
#endif

#include "dump_model.hpp"
#include "run_command.hpp"
#include "view_model.hpp"

// The command under test, from e2e_tests' command line: the program, or a
// runner and the program ("/usr/lib/wine/wine64 sjdump.exe").
struct command_options {
    std::vector<std::string> command;
    bool windows = false;         // the command runs the .exe (under Wine, or on Windows)
    std::vector<std::string> env; // set in each run's environment before the case's own
};

inline command_options& options() {
    static command_options opts;
    return opts;
}

// The runner is itself a Windows program: there is no sh, only cmd.
constexpr bool ON_WINDOWS_ITSELF =
#ifdef _WIN32
    true;
#else
    false;
#endif

enum class programs { both, linux_only, windows_only };
enum class launch {
    direct, // the command, then the arguments
    sh,     // `sh -c ARGS[0]`, the command and the other arguments its "$@"
    cmd,    // `cmd /c "PROGRAM ARGS[0]"`: cmd's own redirections
};
enum class compare {
    exact,
    prefix, // the output starts with the expected bytes
    screen, // what a terminal shows: the lines without the console's escapes
    // The heading of the path argued and the plain model's dump of the
    // input: the first file's bytes, or else what standard input gets.
    bytes_model,
    // The heading of the path argued and the model's view of the input, in
    // the encoding that SJDUMP_ENCODING chooses or the model finds; plain,
    // or in colour.
    view_model,
    coloured_view_model,
};

// Something the case puts in its working directory before the run, or
// expects there after it.
struct path_entry {
    enum kind_t { file, directory, symlink } kind;
    std::string path;  // UTF-8
    std::string bytes; // of a file, or the target of a link
};

inline path_entry file(const std::string& path, const std::string& bytes) {
    return {path_entry::file, path, bytes};
}
inline path_entry directory(const std::string& path) { return {path_entry::directory, path, ""}; }
inline path_entry symbolic_link(const std::string& path, const std::string& target) {
    return {path_entry::symlink, path, target};
}

struct e2e_case {
    const char* name;
    std::vector<path_entry> files{};
    std::vector<std::string> env{}; // "NAME=value" set, "NAME" taken out
    std::vector<input_step> input{};
    bool stdin_terminal = false; // the input steps typed at a terminal
    stdout_to out = stdout_to::pipe;
    launch how = launch::direct;
    std::vector<std::string> args{};
    std::string shows{};
    compare match = compare::exact;
    std::string err{};
    int status = 0;
    std::vector<path_entry> after{}; // files as they must be after the run
    programs on = programs::both;
    // The reader of the output: it goes away after so many bytes; the
    // program's SIGPIPE ignored; the pipe non-blocking and read once full;
    // the program stopped and continued after each read; the pipe named as
    // MSYS2's terminals are.
    std::size_t read_limit = std::string::npos;
    bool ignore_sigpipe = false;
    bool nonblocking = false;
    bool stop_and_continue = false;
    bool msys_terminal_pipe = false;
    // A signal sent once the output holds interrupt_at bytes (POSIX runner
    // only): the output is then a start of the one expected, and after it
    // what the program writes as the signal ends it.
    int interrupt = 0;
    std::size_t interrupt_at = 0;
    std::string after_interrupt{};
    // The character set of the terminal's locale, when it is not UTF-8
    // (SHIFT_JIS for ja_JP.SJIS): the output is read back from that set,
    // must hold no control but CR LF and the view's colours, and, against a
    // model, is the model's view with each character the set lacks as '?'.
    const char* terminal_set = nullptr;
};

inline void PrintTo(const e2e_case& tc, std::ostream* os) { *os << tc.name; }

// Every case starts from the runner's environment without the variables the
// program reads, and with a terminal that has colour; the case's own come
// after.
inline const std::vector<std::string> BASE_ENV = {"SJDUMP_VIEW", "SJDUMP_COLOR", "SJDUMP_ENCODING",
                                                  "NO_COLOR", "TERM=xterm"};

// A path that the tables write in UTF-8, as the file system names it.
inline std::filesystem::path native_path(const std::string& utf8) {
#ifdef _WIN32
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#else
    return std::filesystem::path(utf8); // a Linux name may be any bytes
#endif
}

// A path that the runner itself may use beyond 260 characters: on Windows
// the \\?\ form, which needs no long-path setting, else the path itself.
inline std::filesystem::path long_form(const std::filesystem::path& path) {
#ifdef _WIN32
    return std::filesystem::path(L"\\\\?\\" +
                                 std::filesystem::absolute(path).make_preferred().wstring());
#else
    return path;
#endif
}

#ifdef _WIN32
// Removes a tree by its \\?\ form, which Windows takes beyond 260
// characters.
inline void remove_long_tree(const std::wstring& path) {
    WIN32_FIND_DATAW found;
    HANDLE each = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (each != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring inside = path + L"\\" + name;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                remove_long_tree(inside);
            } else {
                DeleteFileW(inside.c_str());
            }
        } while (FindNextFileW(each, &found));
        FindClose(each);
    }
    RemoveDirectoryW(path.c_str());
}
#endif

// Removes a case's directory and all it holds. The C++ library of the
// Windows runner fails on paths beyond 260 characters: there the tree goes
// by its \\?\ form.
inline void remove_tree(const std::filesystem::path& dir) {
    std::error_code failed;
    std::filesystem::remove_all(dir, failed);
#ifdef _WIN32
    if (failed) remove_long_tree(long_form(dir).wstring());
#endif
}

// A fresh, empty working directory for one run, named for the process and
// the run, so that parallel runs and runs of other build trees never meet.
inline std::filesystem::path case_dir(const std::string& name) {
#ifdef _WIN32
    int pid = ::_getpid();
#else
    int pid = ::getpid();
#endif
    static std::atomic<int> runs{0};
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("sjdump_e2e_" + std::to_string(pid) + "_" + std::to_string(++runs) + "_" + name);
    remove_tree(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void make_paths(const std::filesystem::path& dir, const std::vector<path_entry>& paths) {
    namespace fs = std::filesystem;
    for (const path_entry& p : paths) {
        fs::path at = long_form(dir / native_path(p.path));
        switch (p.kind) {
        case path_entry::file:
            fs::create_directories(at.parent_path());
            std::ofstream(at, std::ios::binary) << p.bytes;
            break;
        case path_entry::directory:
            fs::create_directories(at);
            break;
        case path_entry::symlink:
            fs::create_symlink(p.bytes, at);
            break;
        }
    }
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Shows bytes so that a difference is readable: printable ASCII as it is,
// everything else as \xNN.
inline std::string shown(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            s += static_cast<char>(c);
        } else {
            s += "\\x";
            s += digits[c >> 4];
            s += digits[c & 15];
            if (c == '\n') s += '\n';
        }
    }
    return s;
}

// Where two outputs first differ, with some bytes around it.
inline std::string difference(const std::string& got, const std::string& wanted) {
    std::size_t at = 0;
    while (at < got.size() && at < wanted.size() && got[at] == wanted[at]) ++at;
    std::size_t from = at < 120 ? 0 : at - 120;
    return "outputs of " + std::to_string(got.size()) + " and " + std::to_string(wanted.size()) +
           " bytes differ from byte " + std::to_string(at) + "\ngot:\n" +
           shown(got.substr(from, 240)) + "\nwanted:\n" + shown(wanted.substr(from, 240));
}

// Whether every colour that the output sets is set back before its line
// ends: the view's own (ESC[31m, ESC[36m, ESC[39m) or, from a Windows console
// under Wine, the console's (ESC[3Xm, ESC[9Xm, ESC[m).
inline bool every_colour_closed_at_its_line_end(const std::string& s) {
    bool open = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n' && open) return false;
        if (s.compare(i, 2, "\x1B[") != 0) continue;
        std::size_t end = s.find_first_not_of("0123456789;", i + 2);
        if (end == std::string::npos || s[end] != 'm') continue;
        std::string code = s.substr(i + 2, end - i - 2);
        open = code != "" && code != "0" && code != "39";
    }
    return !open;
}

// What a terminal shows, line by line, with the colour of each character:
// the escapes of the view and those of Wine's console (bright red, a move
// of the cursor over blank cells, the cursor shown and hidden, a clear to
// the line's end) read as a terminal reads them, then written as the view
// writes colour, each set back before its line ends. CRs and the spaces at
// a line's end are not shown, nor a space's colour.
inline std::string screen_lines(const std::string& output) {
    enum colour_t { none, red, cyan } colour = none, written = none;
    static const char* const SET[] = {"\x1B[39m", "\x1B[31m", "\x1B[36m"};
    std::string lines, line;
    auto put = [&](char c, colour_t of) {
        if (of != written) line += SET[of];
        written = of;
        line += c;
    };
    for (std::size_t i = 0; i < output.size(); ++i) {
        char c = output[i];
        if (c == '\x1B' && output.compare(i, 2, "\x1B[") == 0) {
            std::size_t end = output.find_first_not_of("0123456789;?", i + 2);
            if (end == std::string::npos) break;
            std::string code = output.substr(i + 2, end - i - 2);
            if (output[end] == 'm') {
                colour = code == "31" || code == "91"   ? red
                         : code == "36" || code == "96" ? cyan
                                                        : none;
            } else if (output[end] == 'C') {
                for (int n = code.empty() ? 1 : std::stoi(code); n > 0; --n) put(' ', none);
            }
            i = end;
        } else if (c == '\n') {
            std::size_t kept = line.find_last_not_of(' ') + 1;
            line.erase(kept);
            if (written != none) line += SET[none];
            lines += line + "\n";
            line.clear();
            written = none;
        } else if (c != '\r') {
            put(c, c == ' ' ? none : colour);
        }
    }
    return lines;
}

// The program under test by its Windows path, for cmd.
inline std::string windows_program() {
    std::string exe = options().command.back();
    if (!ON_WINDOWS_ITSELF) exe = "Z:" + exe; // Wine's drive for /
    std::replace(exe.begin(), exe.end(), '/', '\\');
    return exe;
}

// The words that run a case: the command and the arguments, or a shell with
// its script.
inline std::vector<std::string> command_line(const e2e_case& tc) {
    const std::vector<std::string>& command = options().command;
    std::vector<std::string> words;
    switch (tc.how) {
    case launch::direct:
        words = command;
        words.insert(words.end(), tc.args.begin(), tc.args.end());
        break;
    case launch::sh:
        words = {"/bin/sh", "-c", tc.args.at(0), "sh"};
        words.insert(words.end(), command.begin(), command.end());
        words.insert(words.end(), tc.args.begin() + 1, tc.args.end());
        break;
    case launch::cmd:
        // Through Wine from the Linux runner ("$1" is Wine), or cmd itself.
        words.assign(command.begin(), command.end() - 1);
        words.insert(words.end(), {"cmd", "/c", windows_program() + " " + tc.args.at(0)});
        break;
    }
    return words;
}

// The column heading, byte for byte, LF included: " ********* 16進表示
// **************   *** データ ***" in Shift-JIS.
inline std::string column_heading() {
    const std::string hex =
        "20 2A 2A 2A 2A 2A 2A 2A 2A 2A 20 31 36 90 69 95 5C 8E A6 20 2A 2A 2A 2A 2A 2A"
        " 2A 2A 2A 2A 2A 2A 2A 2A 20 20 20 2A 2A 2A 20 83 66 81 5B 83 5E 20 2A 2A 2A 0A";
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 3) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

// The heading block for a path, as the bytes run writes it: CR LF line ends.
inline std::string heading(const std::string& path) {
    std::string heading = column_heading();
    heading.pop_back(); // its LF, which goes out as CR LF
    return "\r\nFile: " + path + "\r\n\r\n" + heading + "\r\n\r\n";
}

// The view's heading: the file line names the encoding of the text column.
inline std::string text_heading(const std::string& name, const std::string& encoding) {
    return "\r\nFile: " + name + "  [" + encoding + "]\r\n\r\n" +
           " ********* 16\u9032\u8868\u793A **************   *** \u30C7\u30FC\u30BF ***\r\n\r\n";
}

inline std::string spaces(std::size_t n) { return std::string(n, ' '); }

// The encoding that SJDUMP_ENCODING chooses, by the README's rule: UTF-8 or
// Shift-JIS, whatever the case of its letters and with or without the
// hyphen; none for any other value.
inline const view_model::encoding* encoding_chosen(const std::vector<std::string>& env) {
    static const view_model::encoding UTF8 = view_model::encoding::utf8;
    static const view_model::encoding SHIFT_JIS = view_model::encoding::shift_jis;
    const view_model::encoding* chosen = nullptr;
    for (const std::string& e : env) {
        if (!e.starts_with("SJDUMP_ENCODING")) continue;
        std::string value;
        for (char c : e.substr(e.find('=') + 1)) {
            if (c != '-') value += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        chosen = value == "utf8" ? &UTF8 : value == "shiftjis" ? &SHIFT_JIS : nullptr;
    }
    return chosen;
}

// The output of a run; of one that a signal ended, a start of it that holds
// at least the bytes read before the signal, and then what the case
// expects after it.
inline void expect_shown(const std::string& out, const std::string& expected, const e2e_case& tc) {
    if (tc.interrupt == 0) {
        EXPECT_TRUE(out == expected) << difference(out, expected);
        return;
    }
    const std::size_t tail = std::min(out.size(), tc.after_interrupt.size());
    EXPECT_EQ(shown(out.substr(out.size() - tail)), shown(tc.after_interrupt));
    const std::string start = out.substr(0, out.size() - tail);
    EXPECT_GE(start.size(), tc.interrupt_at);
    EXPECT_LT(start.size(), expected.size());
    EXPECT_TRUE(expected.starts_with(start)) << difference(start, expected.substr(0, start.size()));
}

#ifndef _WIN32
// bytes from one character set to another by glibc's iconv; false where
// they are not wholly characters of the first, or the second lacks one.
inline bool converted(const std::string& bytes, const char* from, const char* to,
                      std::string& out) {
    out.clear();
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string in = bytes;
    char* at = in.data();
    std::size_t left = in.size();
    bool ok = true;
    while (left > 0 && ok) {
        char room[256];
        char* into = room;
        std::size_t room_left = sizeof room;
        std::size_t done = iconv(cd, &at, &left, &into, &room_left);
        out.append(room, static_cast<std::size_t>(into - room));
        ok = done != static_cast<std::size_t>(-1) || errno == E2BIG;
    }
    iconv_close(cd);
    return ok;
}

// What a terminal in a locale of the set shows for the view, read back as
// UTF-8: each character that the set has, as it reads back from the set;
// each other character, and each C1 control, as '?'.
inline std::string in_terminal_set(const std::string& view, const char* set) {
    std::string shown, in_set, back;
    for (std::size_t at = 0; at < view.size();) {
        auto lead = static_cast<unsigned char>(view[at]);
        std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::string c = view.substr(at, len);
        bool c1 = lead == 0xC2 && static_cast<unsigned char>(c[1]) < 0xA0;
        if (len == 1) {
            shown += c;
        } else if (!c1 && converted(c, "UTF-8", set, in_set) &&
                   converted(in_set, set, "UTF-8", back)) {
            shown += back;
        } else {
            shown += '?';
        }
        at += len;
    }
    return shown;
}

// The output on a terminal of the set: wholly its characters, and none of
// them a control but CR, LF and the view's own colour escapes.
inline void check_terminal_set(const std::string& out, const char* set, std::string& read) {
    EXPECT_TRUE(converted(out, set, "UTF-8", read)) << "not all " << set << ":\n" << shown(out);
    std::string text = read;
    for (const char* colour : {"\x1B[31m", "\x1B[36m", "\x1B[39m"}) {
        std::size_t at = text.find(colour);
        while (at != std::string::npos) {
            text.erase(at, 5);
            at = text.find(colour);
        }
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto b = static_cast<unsigned char>(text[i]);
        bool c0 = b < 0x20 && b != '\r' && b != '\n';
        bool c1 =
            b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        EXPECT_FALSE(c0 || b == 0x7F || c1) << "a control at " << i << " of\n" << shown(text);
    }
}
#endif

// Runs the case and checks all it expects. A script of sh's that exits
// with 77 can't set up what it needs here (a mount, as root): the case is
// skipped.
inline void run_case(const e2e_case& tc) {
    if (tc.on == (options().windows ? programs::linux_only : programs::windows_only)) {
        GTEST_SKIP() << "for the other program";
    }
    const bool named_input = std::any_of(tc.args.begin(), tc.args.end(), [](const std::string& a) {
        return a.find(INPUT_PIPE) != std::string::npos;
    });
    // The Windows runner writes input only into a pipe named as an
    // argument, and then reads the output only from a pipe.
    if (ON_WINDOWS_ITSELF && (tc.how == launch::sh || (!tc.input.empty() && !named_input) ||
                              (tc.out != stdout_to::pipe && tc.out != stdout_to::file) ||
                              (named_input && tc.out != stdout_to::pipe))) {
        GTEST_SKIP() << "the POSIX runner's";
    }
    // Under Wine, /dev/stdin is no pipe to the .exe: the Windows runner
    // gives it one by name.
    if ((tc.msys_terminal_pipe || (named_input && options().windows)) && !ON_WINDOWS_ITSELF) {
        GTEST_SKIP() << "the Windows runner's";
    }
    std::filesystem::path dir = case_dir(tc.name);
    make_paths(dir, tc.files);
    run_request req{dir, command_line(tc), BASE_ENV, tc.input, tc.out, tc.read_limit};
    req.env.insert(req.env.end(), options().env.begin(), options().env.end());
    req.env.insert(req.env.end(), tc.env.begin(), tc.env.end());
    // A script's own cmd line names the program as cmd does.
    if (tc.how == launch::sh && options().windows) {
        req.env.push_back("WINDOWS_PROGRAM=" + windows_program());
    }
    req.ignore_sigpipe = tc.ignore_sigpipe;
    req.nonblocking = tc.nonblocking;
    req.stop_and_continue = tc.stop_and_continue;
    req.msys_terminal_pipe = tc.msys_terminal_pipe;
    req.interrupt = tc.interrupt;
    req.interrupt_at = tc.interrupt_at;
    req.stdin_terminal = tc.stdin_terminal;
    run_result r = run_command(req);
    if (tc.how == launch::sh && r.status == 77 && tc.status != 77) {
        remove_tree(dir);
        GTEST_SKIP() << "not here: " << r.err;
    }
    EXPECT_FALSE(r.timed_out);
    EXPECT_TRUE(r.unmet.empty())
        << "not shown while the input paused, in " << STEP_DEADLINE.count() << " s: the end of\n"
        << shown(r.unmet.substr(r.unmet.size() - std::min<std::size_t>(r.unmet.size(), 200)));
    const std::string shows = naming_input_pipe(tc.shows, dir);
    switch (tc.match) {
    case compare::exact:
        expect_shown(r.out, shows, tc);
        break;
    case compare::prefix:
        EXPECT_TRUE(r.out.starts_with(shows)) << difference(r.out.substr(0, shows.size()), shows);
        break;
    case compare::bytes_model:
    case compare::view_model:
    case compare::coloured_view_model: {
        std::string input;
        for (const input_step& step : tc.input) input += step.bytes;
        if (!tc.files.empty()) input = tc.files.front().bytes;
        const std::string argued = naming_input_pipe(tc.args.back(), dir);
        const std::string expected =
            tc.match == compare::bytes_model
                ? heading(argued) + model(input, false).out
                : view_model::view(input, argued, tc.match == compare::coloured_view_model,
                                   encoding_chosen(tc.env), tc.input.empty());
#ifndef _WIN32
        if (tc.terminal_set != nullptr) {
            std::string read;
            converted(r.out, tc.terminal_set, "UTF-8", read);
            const std::string shown_there = in_terminal_set(expected, tc.terminal_set);
            EXPECT_TRUE(read == shown_there) << difference(read, shown_there);
            break;
        }
#endif
        expect_shown(r.out, expected, tc);
        break;
    }
    case compare::screen:
        EXPECT_EQ(screen_lines(r.out), screen_lines(shows)) << shown(r.out);
        break;
    }
    if (tc.out == stdout_to::terminal) {
        EXPECT_TRUE(every_colour_closed_at_its_line_end(r.out));
    }
#ifndef _WIN32
    std::string read;
    if (tc.terminal_set != nullptr) check_terminal_set(r.out, tc.terminal_set, read);
#endif
    EXPECT_EQ(shown(r.err), shown(tc.err));
    EXPECT_EQ(r.status, tc.status);
    for (const path_entry& p : tc.after) {
        EXPECT_EQ(shown(read_file(long_form(dir / native_path(p.path)))), shown(p.bytes)) << p.path;
    }
    remove_tree(dir);
}

// A table of cases, each case a test named table/TABLE.runs/CASE.
inline std::string case_name(const ::testing::TestParamInfo<e2e_case>& info) {
    return info.param.name;
}
#define E2E_TABLE(table_name, rows)                                                                \
    class table_name : public ::testing::TestWithParam<e2e_case> {};                               \
    TEST_P(table_name, runs) { run_case(GetParam()); }                                             \
    INSTANTIATE_TEST_SUITE_P(table, table_name, ::testing::ValuesIn(rows), case_name)
