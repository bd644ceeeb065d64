// One table of end-to-end cases: each row names the files it needs, the
// arguments, the exact standard output and the exit status. The rows run
// against the native program and against the Windows .exe under Wine.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dump_model.hpp"
#include "run_command.hpp"

namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

enum class platform { both, native, windows };

// Something the case puts in its working directory before the run.
struct fixture {
    enum kind_t { file, directory, symlink } kind;
    std::string path;
    std::string content; // the bytes of a file, or the target of a link
};

struct e2e_case {
    const char* name;
    std::vector<fixture> fixtures;
    std::vector<std::string> args;
    std::string out;
    int status;
    platform only = platform::both;
};

std::string spaces(std::size_t n) { return std::string(n, ' '); }

fixture file(const std::string& path, const std::string& content) {
    return {fixture::file, path, content};
}

// clang-format off
const std::string ROAD_DUMP = " 41 42 0A" + spaces(29) + "AB\r\n" //
                              " 43 0A" + spaces(32) + "C\r\n";
// clang-format on

// A path of 4,000 bytes: 19 folders of 199 characters, and a file name.
const std::string LONG_PATH = [] {
    std::string path;
    for (char c = 'a'; c < 'a' + 19; ++c) path += std::string(199, c) + "/";
    return path + std::string(196, 'z') + ".txt";
}();

// A Japanese path of 329 UTF-16 units, beyond Windows' old limit of 260:
// four folders of 80 kanji and a file, and how the file line shows it.
std::string long_japanese_path(const std::string& kanji, const std::string& file_kanji) {
    std::string path;
    for (int folder = 0; folder < 4; ++folder) {
        for (int i = 0; i < 80; ++i) path += kanji;
        path += "/";
    }
    return path + file_kanji + ".txt";
}
const std::string LONG_JAPANESE_PATH = long_japanese_path("\u65E5", "\u672C");
const std::string LONG_JAPANESE_SHOWN = long_japanese_path("\x93\xFA", "\x96\x7B");

// Over four input blocks and many output buffers, with a Ctrl-Z near the
// end; its dump comes from the plain model.
const std::string LARGE_TEXT = mixed_text(300000) + "\x1A" + "not dumped\r\n";

const std::vector<e2e_case>& cases() {
    // clang-format off
    static const std::vector<e2e_case> table = {
        {"road_example", {file("road.txt", "AB\r\nC\r\n")}, {"road.txt"},
         heading("road.txt") + ROAD_DUMP, 0},
        {"no_argument", {}, {}, "Argument Error!", 2},
        {"two_arguments_even_naming_a_file", {file("road.txt", "AB\r\nC\r\n")},
         {"road.txt", "road.txt"}, "Argument Error!", 2},
        {"three_arguments", {}, {"a", "b", "c"}, "Argument Error!", 2},
        {"empty_file_gives_the_heading_alone", {file("empty.txt", "")}, {"empty.txt"},
         heading("empty.txt"), 0},
        {"ctrl_z_first_is_an_empty_file", {file("z.txt", "\x1A"s + "AB\r\n")}, {"z.txt"},
         heading("z.txt"), 0},
        {"ctrl_z_late_ends_the_dump", {file("z.txt", "AB\r\nC\x1A"s + "D\r\n")}, {"z.txt"},
         heading("z.txt") + " 41 42 0A" + spaces(29) + "AB\r\n 43" + spaces(34) + "C\r\n", 0},
        {"dash_argument_is_a_path", {file("-x", "A\n")}, {"-x"},
         heading("-x") + " 41 0A" + spaces(32) + "A\r\n", 0},
        {"percent_path_is_echoed", {file("a%s%n%%.txt", "A\n")}, {"a%s%n%%.txt"},
         heading("a%s%n%%.txt") + " 41 0A" + spaces(32) + "A\r\n", 0},
        {"path_in_a_folder", {{fixture::directory, "sub", ""}, file("sub/Road.TXT", "\n")},
         {"sub/Road.TXT"}, heading("sub/Road.TXT") + " 0A" + spaces(35) + "\r\n", 0},
        {"ff_is_dumped_to_the_end", {file("ff.txt", "\xFF\n\xFF"s)}, {"ff.txt"},
         heading("ff.txt") + " FF 0A" + spaces(32) + "\xFF\r\n FF" + spaces(34) + "\xFF\r\n"s,
         0},
        {"runs_of_cr_vanish", {file("cr.txt", "\r\r\rA\r\r\n\r")}, {"cr.txt"},
         heading("cr.txt") + " 41 0A" + spaces(32) + "A\r\n", 0},
        {"full_line_then_lf_line",
         {file("long.txt", "0123456789ABCD\r\n")},
         {"long.txt"},
         heading("long.txt") + " 30 31 32 33 34 35 36 37 38 39 41 42 0123456789AB\r\n" +
             " 43 44 0A" + spaces(29) + "CD\r\n",
         0},
        {"shift_jis_text", {file("sj.txt", "\x93\xFA\x96\x7B\r\n"s)}, {"sj.txt"},
         heading("sj.txt") + " 93 FA 96 7B 0A" + spaces(23) + "\x93\xFA\x96\x7B\r\n"s, 0},
        {"zero_byte_keeps_the_line_whole", {file("zero.txt", "a\0b\r\nc\n"s)}, {"zero.txt"},
         heading("zero.txt") + " 61 00 62 0A" + spaces(26) + "a\0b\r\n"s + " 63 0A" +
             spaces(32) + "c\r\n",
         0},
        {"zero_byte_in_a_full_line", {file("zero.txt", "\0"s + "123456789ABc")}, {"zero.txt"},
         heading("zero.txt") + " 00 31 32 33 34 35 36 37 38 39 41 42 \0"s + "123456789AB\r\n" +
             " 63" + spaces(34) + "c\r\n",
         0},
        {"last_line_without_lf_is_closed", {file("last.txt", "AB\r\nxyz")}, {"last.txt"},
         heading("last.txt") + " 41 42 0A" + spaces(29) + "AB\r\n 78 79 7A" + spaces(28) +
             "xyz\r\n",
         0},
        {"large_mixed_file", {file("large.txt", LARGE_TEXT)}, {"large.txt"},
         heading("large.txt") + model(LARGE_TEXT, false).out, 0},
        {"missing_file", {}, {"missing.txt"},
         "Cannot open \"missing.txt\": No such file or directory\r\n", 1},
        {"directory", {{fixture::directory, "dir", ""}}, {"dir"},
         "Cannot open \"dir\": Is a directory\r\n", 1},
        {"directory_with_a_slash", {{fixture::directory, "dir", ""}}, {"dir/"},
         "Cannot open \"dir/\": Is a directory\r\n", 1},
        // Every Windows spelling of a directory, a drive's included.
        {"directory_with_a_backslash", {{fixture::directory, "sub", ""}}, {"sub\\"},
         "Cannot open \"sub\\\": Is a directory\r\n", 1, platform::windows},
        {"directory_with_two_backslashes", {{fixture::directory, "sub", ""}}, {"sub\\\\"},
         "Cannot open \"sub\\\\\": Is a directory\r\n", 1, platform::windows},
        {"directory_with_two_slashes", {{fixture::directory, "sub", ""}}, {"sub//"},
         "Cannot open \"sub//\": Is a directory\r\n", 1, platform::windows},
        {"directory_with_backslash_and_slash", {{fixture::directory, "sub", ""}}, {"sub\\/"},
         "Cannot open \"sub\\/\": Is a directory\r\n", 1, platform::windows},
        {"drive", {}, {"C:"}, "Cannot open \"C:\": Is a directory\r\n", 1, platform::windows},
        {"drive_root", {}, {"C:\\"}, "Cannot open \"C:\\\": Is a directory\r\n", 1,
         platform::windows},
        // (\\?\C: without the backslash is the volume itself, a device.)
        {"drive_root_as_a_device_path", {}, {"\\\\?\\C:\\"},
         "Cannot open \"\\\\?\\C:\\\": Is a directory\r\n", 1, platform::windows},
        // Windows' own quoting of the command line: a space with a trailing
        // backslash, and a quote.
        {"directory_with_a_space_and_a_backslash", {{fixture::directory, "sub dir", ""}},
         {"sub dir\\"}, "Cannot open \"sub dir\\\": Is a directory\r\n", 1, platform::windows},
        {"name_with_a_quote", {}, {"a\"b c.txt"},
         "Cannot open \"a\"b c.txt\": Invalid argument\r\n", 1, platform::windows},
        // A read error ends the dump with a line that says so, after the
        // heading: the first read of this file fails with EIO.
        {"read_error_is_shown", {}, {"/proc/self/mem"},
         heading("/proc/self/mem") + "Cannot read \"/proc/self/mem\": Input/output error\r\n", 1,
         platform::native},
        {"dangling_link", {{fixture::symlink, "link", "nowhere"}}, {"link"},
         "Cannot open \"link\": No such file or directory\r\n", 1, platform::native},
        {"missing_file_with_percent", {}, {"%s%n.txt"},
         "Cannot open \"%s%n.txt\": No such file or directory\r\n", 1},
        {"path_with_space_and_percent", {file("a b%c.txt", "X\r\n")}, {"a b%c.txt"},
         heading("a b%c.txt") + " 58 0A" + spaces(32) + "X\r\n", 0},
        // A quoted wildcard is a file name, never expanded into arguments.
        {"wildcard_is_a_name", {file("a.txt", "A"), file("b.txt", "B")}, {"*.txt"},
         "Cannot open \"*.txt\": No such file or directory\r\n", 1, platform::native},
        {"wildcard_is_a_name", {file("a.txt", "A"), file("b.txt", "B")}, {"*.txt"},
         "Cannot open \"*.txt\": Invalid argument\r\n", 1, platform::windows},
        // Paths are echoed byte for byte, however long and whatever their bytes.
        {"path_of_4000_bytes", {file(LONG_PATH, "A")}, {LONG_PATH},
         heading(LONG_PATH) + " 41" + spaces(34) + "A\r\n", 0, platform::native},
        // The program is long-path aware: Wine always allows such paths,
        // Windows where long paths are enabled.
        {"long_japanese_path", {file(LONG_JAPANESE_PATH, "J\r\n")}, {LONG_JAPANESE_PATH},
         heading(LONG_JAPANESE_SHOWN) + " 4A 0A" + spaces(32) + "J\r\n", 0},
        {"missing_path_of_4000_bytes", {}, {LONG_PATH},
         "Cannot open \"" + LONG_PATH + "\": No such file or directory\r\n", 1, platform::native},
        {"high_bytes_in_path", {file("\x80\xA0\xFF.txt", "A")}, {"\x80\xA0\xFF.txt"},
         heading("\x80\xA0\xFF.txt") + " 41" + spaces(34) + "A\r\n", 0, platform::native},
        {"missing_path_with_high_bytes", {}, {"%n\x80\xFF"},
         "Cannot open \"%n\x80\xFF\": No such file or directory\r\n", 1, platform::native},
        // The path is shown in code page 932 like the rest of the output,
        // on both systems and whatever the system's code page: a character
        // as its bytes where they read back as it, else '?' (one for each
        // UTF-16 unit), never a look-alike.
        {"japanese_name", {file("\u65E5\u672C\u8A9E.txt", "J\r\n")}, {"\u65E5\u672C\u8A9E.txt"},
         heading("\x93\xFA\x96\x7B\x8C\xEA.txt") + " 4A 0A" + spaces(32) + "J\r\n", 0},
        // U+00A5 is not the backslash: a/b.txt and a\b.txt beside it are not
        // what is dumped.
        {"yen_sign_names_its_own_file",
         {{fixture::directory, "a", ""}, file("a/b.txt", "wrong\r\n"), file("a\\b.txt", "wrong\r\n"),
          file("a\u00A5b.txt", "yen\r\n")},
         {"a\u00A5b.txt"}, heading("a?b.txt") + " 79 65 6E 0A" + spaces(26) + "yen\r\n", 0},
        {"division_slash_names_its_own_file",
         {{fixture::directory, "a", ""}, file("a/b.txt", "wrong\r\n"),
          file("a\u2215b.txt", "div\r\n")},
         {"a\u2215b.txt"}, heading("a?b.txt") + " 64 69 76 0A" + spaces(26) + "div\r\n", 0},
        {"fullwidth_tilde", {file("\uFF5E.txt", "")}, {"\uFF5E.txt"},
         heading("\x81\x60.txt"), 0},
        {"wave_dash_is_not_the_fullwidth_tilde", {file("\u301C.txt", "")}, {"\u301C.txt"},
         heading("?.txt"), 0},
        {"small_roman_one_as_windows_writes_it", {file("\u2170.txt", "")}, {"\u2170.txt"},
         heading("\xFA\x40.txt"), 0},
        {"ibm_extension_kanji", {file("\u7E8A.txt", "")}, {"\u7E8A.txt"},
         heading("\xFA\x5C.txt"), 0},
        {"fullwidth_backslash", {file("\uFF3C.txt", "")}, {"\uFF3C.txt"},
         heading("\x81\x5F.txt"), 0},
        {"latin_accent", {file("caf\u00E9.txt", "")}, {"caf\u00E9.txt"},
         heading("caf?.txt"), 0},
        {"hangul_name", {file("\uD55C\uAD6D.txt", "K\r\n")}, {"\uD55C\uAD6D.txt"},
         heading("??.txt") + " 4B 0A" + spaces(32) + "K\r\n", 0},
        {"halfwidth_katakana", {file("\uFF76\uFF80\uFF76\uFF85.txt", "")},
         {"\uFF76\uFF80\uFF76\uFF85.txt"}, heading("\xB6\xC0\xB6\xC5.txt"), 0},
        {"missing_japanese_name", {}, {"\u7121\u3044.txt"},
         "Cannot open \"\x96\xB3\x82\xA2.txt\": No such file or directory\r\n", 1},
        // Beyond U+FFFF: one '?' for each UTF-16 unit, on both systems.
        {"emoji_name", {file("\U0001F600.txt", "E\r\n")}, {"\U0001F600.txt"},
         heading("??.txt") + " 45 0A" + spaces(32) + "E\r\n", 0},
        {"kanji_outside_code_page_932", {file("\U00020BB7\u91CE\u5BB6.txt", "Y\r\n")},
         {"\U00020BB7\u91CE\u5BB6.txt"},
         heading("??\x96\xEC\x89\xC6.txt") + " 59 0A" + spaces(32) + "Y\r\n", 0},
        {"missing_name_outside_code_page_932", {}, {"\uD55C\U0001F600.txt"},
         "Cannot open \"???.txt\": No such file or directory\r\n", 1},
        // A Linux name that is not UTF-8 (most often Shift-JIS already, as
        // from an old archive) is shown as its bytes.
        {"shift_jis_name_as_its_bytes", {file("\x93\xFA.txt", "")}, {"\x93\xFA.txt"},
         heading("\x93\xFA.txt"), 0, platform::native},
        // A name's control bytes show as '?': each message is one line, and
        // the terminal gets nothing but text. The file named is the one
        // dumped. (Windows allows none of them in a name but DEL.)
        {"newline_in_a_name", {file("x\ny.txt", "N\r\n")}, {"x\ny.txt"},
         heading("x?y.txt") + " 4E 0A" + spaces(32) + "N\r\n", 0, platform::native},
        {"del_in_a_name", {file("x\x7Fy.txt", "")}, {"x\x7Fy.txt"}, heading("x?y.txt"), 0},
        {"missing_name_with_controls", {}, {"a\r\nFile: b\x1B[2J\t.txt"},
         "Cannot open \"a??File: b?[2J?.txt\": No such file or directory\r\n", 1,
         platform::native},
        {"missing_name_with_controls", {}, {"a\r\nFile: b\x1B[2J\t.txt"},
         "Cannot open \"a??File: b?[2J?.txt\": Invalid argument\r\n", 1, platform::windows},
        {"missing_shift_jis_name_with_a_newline", {}, {"\x93\xFA\n.txt"},
         "Cannot open \"\x93\xFA?.txt\": No such file or directory\r\n", 1, platform::native},
    };
    // clang-format on
    return table;
}

void make_fixtures(const fs::path& dir, const std::vector<fixture>& fixtures) {
    for (const fixture& f : fixtures) {
        fs::path p = long_form(dir / native_path(f.path));
        switch (f.kind) {
        case fixture::file: {
            fs::create_directories(p.parent_path());
            std::ofstream(p, std::ios::binary) << f.content;
            break;
        }
        case fixture::directory:
            fs::create_directories(p);
            break;
        case fixture::symlink:
            fs::create_symlink(f.content, p);
            break;
        }
    }
}

// Shows bytes so that a difference is readable: printable ASCII as it is,
// everything else as \xNN.
std::string shown(const std::string& bytes) {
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
std::string difference(const std::string& got, const std::string& wanted) {
    std::size_t at = 0;
    while (at < got.size() && at < wanted.size() && got[at] == wanted[at]) ++at;
    std::size_t from = at < 120 ? 0 : at - 120;
    return "outputs of " + std::to_string(got.size()) + " and " + std::to_string(wanted.size()) +
           " bytes differ from byte " + std::to_string(at) + "\ngot:\n" +
           shown(got.substr(from, 240)) + "\nwanted:\n" + shown(wanted.substr(from, 240));
}

void PrintTo(const e2e_case& tc, std::ostream* os) { *os << tc.name; }

class e2e : public ::testing::TestWithParam<e2e_case> {};

TEST_P(e2e, prints_exactly_and_exits_with_the_status) {
    const e2e_case& tc = GetParam();
    fs::path dir = case_dir(tc.name);
    make_fixtures(dir, tc.fixtures);

    run_result r = run_command({dir, tc.args});
    EXPECT_TRUE(r.out == tc.out) << difference(r.out, tc.out);
    EXPECT_EQ(r.status, tc.status);
    EXPECT_EQ(r.err, "") << "standard error stays unused";
    remove_tree(dir);
}

// The rows for the platform under test; a row's name says what it shows,
// so a row that exists for both platforms keeps one name.
std::vector<e2e_case> cases_for_this_platform() {
    std::vector<e2e_case> rows;
    platform other = options().windows ? platform::native : platform::windows;
    for (const e2e_case& tc : cases()) {
        if (tc.only != other) rows.push_back(tc);
    }
    return rows;
}

// Runs `sh -c SCRIPT` in dir, with the command under test as "$@".
run_result run_script(const fs::path& dir, const std::string& script) {
    std::vector<std::string> saved = options().command;
    options().command = {"/bin/sh", "-c", script, "sh"};
    options().command.insert(options().command.end(), saved.begin(), saved.end());
    run_result r = run_command({dir, {}});
    options().command = saved;
    return r;
}

// The runner is itself a Windows program: there is no sh, only cmd.
constexpr bool ON_WINDOWS_ITSELF =
#ifdef _WIN32
    true;
#else
    false;
#endif

// The program under test by its Windows path, for cmd.
std::string windows_program() {
    std::string exe = options().command.back();
    if (!ON_WINDOWS_ITSELF) exe = "Z:" + exe; // Wine's drive for /
    std::replace(exe.begin(), exe.end(), '/', '\\');
    return exe;
}

// `cmd /c "PROGRAM LINE"` as a script of sh's for the Linux runner, whose
// "$1" is Wine.
std::string cmd_under_wine(const std::string& line) {
    return "\"$1\" cmd /c \"" + windows_program() + " " + line + "\"";
}

// Runs `cmd /c "PROGRAM LINE"` in dir: cmd's own redirections, through
// Wine from the Linux runner, or cmd itself on Windows.
run_result run_cmd(const fs::path& dir, const std::string& line) {
    if (!ON_WINDOWS_ITSELF) return run_script(dir, cmd_under_wine(line));
    std::string full = windows_program() + " " + line;
    std::vector<std::string> saved = options().command;
    options().command = {"cmd", "/c", full};
    run_result r = run_command({dir, {}});
    options().command = saved;
    return r;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A dump whose output is its own input would read what it writes until the
// disk is full, or overwrite what it has still to read: it reads nothing
// and writes nothing there, so that the file is byte for byte what it was,
// and the line that says so goes to standard error. Output to another
// object is a dump as ever, whatever its size or inode number.
TEST(self_output, a_dump_into_its_own_input_is_refused_and_leaves_it_as_it_was) {
    const std::string text = "AB\r\nC\r\n";
    const std::string other = "xy\r\nz\r\n"; // g.txt: another file of the same size
    const std::string refused = "Cannot open \"f.txt\": Input file is the output file\r\n";
    const std::string dump = heading("f.txt") + ROAD_DUMP;
    struct row {
        bool cmd;           // a line of cmd's after the program, or a script of sh's
        std::string script; // the program is "$@" in sh's
        std::string f;      // f.txt afterwards
        std::string g;      // g.txt afterwards
        std::string err;    // standard error
        int status;
    };
    std::vector<row> rows;
    if (options().windows) {
        // cmd's own redirections. (Under Wine, a Unix shell's redirection
        // names no volume and takes no lock, so the program can't tell it
        // from another file: only its dump into another file is here; see
        // the README.)
        rows = {
            {true, "f.txt >> f.txt", text, other, refused, 1},
            {true, "f.txt > f.txt", "", other, refused, 1},
            {true, "f.txt >> f.txt 2>&1", text, other, "", 1},
            {true, "f.txt >> g.txt", text, other + dump, "", 0},
            // A device read into a file: an ordinary dump.
            {true, "NUL >> g.txt", text, other + heading("NUL"), "", 0},
            {false, "\"$@\" f.txt >> g.txt", text, other + dump, "", 0},
            // A Unix shell's redirection into the input: its handle names no
            // volume, so the identities prove nothing, and the lock that is
            // asked then is not kept out by the other handle, which takes
            // none. The program can't tell it from another file, and dumps.
            {false, "\"$@\" f.txt >> f.txt", text + dump, other, "", 0},
        };
    } else {
        rows = {
            {false, "\"$@\" f.txt >> f.txt", text, other, refused, 1},
            {false, "\"$@\" f.txt 1<> f.txt", text, other, refused, 1},
            // The shell has emptied it before the run: nothing is added.
            {false, "\"$@\" f.txt > f.txt", "", other, refused, 1},
            // Standard error into the file as well: the line goes nowhere.
            {false, "\"$@\" f.txt >> f.txt 2>&1", text, other, "", 1},
            {false, "\"$@\" f.txt >> g.txt", text, other + dump, "", 0},
            // Standard error is the input, and output fails: the line that
            // says so goes nowhere.
            {false, "\"$@\" f.txt 2>> f.txt > /dev/full", text, other, "", 1},
            {false, "\"$@\" f.txt >&- 2<> f.txt", text, other, "", 1},
            {false, "\"$@\" /dev/stdin < f.txt >> f.txt", text, other,
             "Cannot open \"/dev/stdin\": Input file is the output file\r\n", 1},
            {false, "cat f.txt | \"$@\" /dev/stdin >> g.txt", text,
             other + heading("/dev/stdin") + ROAD_DUMP, "", 0},
            // Its own pipe: read, it would never end.
            {false, "(\"$@\" /dev/stdout; echo $? > st) | cat >> g.txt; exit $(cat st)", text,
             other, "Cannot open \"/dev/stdout\": Input file is the output file\r\n", 1},
            // A character device that is both reads nothing: an ordinary dump.
            {false, "\"$@\" /dev/null > /dev/null", text, other, "", 0},
        };
    }
    for (const row& r : rows) {
        if (ON_WINDOWS_ITSELF && !r.cmd) continue;
        // A folder for each row: Wine may still hold the last row's files.
        fs::path dir = case_dir("self_output_" + std::to_string(&r - rows.data()));
        make_fixtures(dir, {file("f.txt", text), file("g.txt", other)});
        run_result result = r.cmd ? run_cmd(dir, r.script) : run_script(dir, r.script);
        EXPECT_EQ(result.status, r.status) << r.script;
        EXPECT_EQ(result.out, "") << r.script;
        EXPECT_EQ(shown(result.err), shown(r.err)) << r.script;
        EXPECT_EQ(shown(read_file(dir / "f.txt")), shown(r.f)) << r.script;
        EXPECT_EQ(shown(read_file(dir / "g.txt")), shown(r.g)) << r.script;
        fs::remove_all(dir);
    }
}

// Two files on two file systems can share an inode number (the first file
// of two fresh tmpfs mounts, of the same size): they are two files, and the
// dump goes ahead. The same name on one of them is one file. As root, where
// mounting is allowed.
TEST(self_output, two_files_with_one_inode_number_on_two_file_systems_are_two_files) {
    if (ON_WINDOWS_ITSELF) GTEST_SKIP() << "Linux mounts";
    fs::path dir = case_dir("two_mounts");
    std::string setup = "mkdir m1 m2 && mount -t tmpfs none m1 && mount -t tmpfs none m2 && "
                        "printf 'AB\\r\\nC\\r\\n' > m1/a && printf 'xy\\r\\nz\\r\\n' > m2/b && "
                        "[ $(stat -c %i m1/a) = $(stat -c %i m2/b) ]";
    if (run_script(dir, setup).status != 0) {
        run_script(dir, "umount m1; umount m2");
        fs::remove_all(dir);
        GTEST_SKIP() << "two tmpfs mounts are refused here";
    }
    std::vector<std::string> into_b = {"\"$@\" m1/a >> m2/b"};
    // Under Wine, a Unix shell's redirection names no volume and takes no
    // lock: only cmd's is refused there (see the README).
    std::vector<std::string> into_a;
    if (options().windows) {
        into_b.push_back(cmd_under_wine("m1\\a >> m2\\b"));
        into_a.push_back(cmd_under_wine("m1\\a >> m1\\a"));
    } else {
        into_a.push_back("\"$@\" m1/a >> m1/a");
    }
    for (const std::string& script : into_b) {
        run_result r = run_script(dir, script + " && cat m2/b && printf 'xy\\r\\nz\\r\\n' > m2/b");
        EXPECT_EQ(r.status, 0) << script << r.err;
        EXPECT_NE(r.out.find(ROAD_DUMP), std::string::npos) << script;
    }
    for (const std::string& script : into_a) {
        run_result r = run_script(dir, script + "; echo \" $?\"; cat m1/a");
        EXPECT_EQ(shown(r.out), shown(" 1\nAB\r\nC\r\n")) << script;
        std::string name = script.find("cmd") == std::string::npos ? "m1/a" : "m1\\a";
        EXPECT_EQ(shown(r.err),
                  shown("Cannot open \"" + name + "\": Input file is the output file\r\n"))
            << script;
    }
    run_script(dir, "umount m1; umount m2");
    fs::remove_all(dir);
}

// sjdump /dev/stdin typed at a terminal: standard input and output are the
// one terminal, a character device, and the dump is an ordinary one.
TEST(self_output, a_terminal_that_is_input_and_output_is_dumped) {
    if (options().windows) GTEST_SKIP() << "a Linux terminal";
    fs::path dir = case_dir("terminal");
    // script(1) gives the program a terminal; what is typed ends with ^D.
    run_result r =
        run_script(dir, "printf 'hi\\n\\004' | script -qec \"'$1' /dev/stdin\" /dev/null");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(" 68 69 0A" + spaces(29) + "hi"), std::string::npos) << shown(r.out);
    EXPECT_EQ(r.out.find("Input file is the output file"), std::string::npos) << shown(r.out);
    fs::remove_all(dir);
}

// Into a pipe the whole output is code page 932, the file line
// included: it converts to UTF-8 in one piece.
TEST(readable, a_japanese_name_and_its_dump_read_back_through_iconv) {
    if (options().windows) GTEST_SKIP() << "a Linux pipeline";
    fs::path dir = case_dir("iconv");
    make_fixtures(dir,
                  {file("\u65E5\u672C\u8A9E.txt", "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\r\nOK\r\n")});
    run_result r = run_script(dir, "\"$@\" \u65E5\u672C\u8A9E.txt | iconv -f CP932 -t UTF-8");
    const std::string file_line = "\r\nFile: \u65E5\u672C\u8A9E.txt\r\n";
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.substr(0, file_line.size()), file_line);
    EXPECT_NE(
        r.out.find(" 93 FA 96 7B 8C EA 82 CC 0A" + spaces(11) + "\u65E5\u672C\u8A9E\u306E\r\n"),
        std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(" 4F 4B 0A" + spaces(29) + "OK\r\n"), std::string::npos) << r.out;
    fs::remove_all(dir);
}

// The view's heading: the file line names the encoding of the text column.
std::string text_heading(const std::string& name, const std::string& encoding) {
    return "\r\nFile: " + name + "  [" + encoding + "]\r\n\r\n" +
           " ********* 16\u9032\u8868\u793A **************   *** \u30C7\u30FC\u30BF ***\r\n\r\n";
}

// A Shift-JIS line that the 12-byte edge cuts inside 日, and its view.
const std::string MEMO =
    "ABCDEFGHIJK\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67"
    "\r\n\x82\xA0\x82\xA2\r\n";
const std::string MEMO_BYTES =
    " 41 42 43 44 45 46 47 48 49 4A 4B 93 ABCDEFGHIJK\x93\r\n"
    " FA 96 7B 8C EA 82 CC 83 65 83 4C 83 \xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\r\n"
    " 58 83 67 0A" +
    spaces(26) +
    "\x58\x83\x67\r\n"
    " 82 A0 82 A2 0A" +
    spaces(23) + "\x82\xA0\x82\xA2\r\n";
const std::string MEMO_VIEW =
    " 41 42 43 44 45 46 47 48 49 4A 4B 93 ABCDEFGHIJK \r\n"
    " FA 96 7B 8C EA 82 CC 83 65 83 4C 83 \u65E5\u672C\u8A9E\u306E\u30C6\u30AD \r\n"
    " 58 83 67 0A" +
    spaces(26) +
    "\u30B9\u30C8\r\n"
    " 82 A0 82 A2 0A" +
    spaces(23) + "\u3042\u3044\r\n";
// A UTF-8 file with its mark, and its view.
const std::string NOTE = "\xEF\xBB\xBF"
                         "ABCDEFGHIJ\u65E5\u672C\u8A9E\r\n";
const std::string NOTE_VIEW = " EF BB BF 41 42 43 44 45 46 47 48 49 ABCDEFGHI\r\n"
                              " 4A E6 97 A5 E6 9C AC E8 AA 9E 0A     J\u65E5\u672C\u8A9E\r\n";

// On a terminal that shows UTF-8, or whose locale says nothing (none, C, or
// one not installed), the dump reads as text; with SJDUMP_VIEW=bytes, or
// into a pipe, it is the bytes; SJDUMP_VIEW=text gives the view anywhere.
// A message follows the same rule.
TEST(view, a_terminal_that_shows_utf8_gets_text_and_everything_else_the_bytes) {
    if (options().windows) GTEST_SKIP() << "a Linux terminal";
    fs::path dir = case_dir("view");
    make_fixtures(dir, {file("memo.txt", MEMO), file("\u65E5\u8A18.txt", NOTE),
                        file("\x93\xFA\x0A.txt", ""), file("cut.txt", "ABCDEFGHIJK\x93"),
                        file("cut8.txt", "\xEF\xBB\xBF"
                                         "ABCDEFG\xE6\x97"),
                        file("tail8.txt", "\xEF\xBB\xBF\n\u3042\u3044\u3046\nab\xE3\x81"),
                        file("carried.txt", "ABCDEFGHIJK\x95\\ABC\r\n"), file("80.txt", "\x80"),
                        file("lead_lf.txt", "ABCDEFGHIJ\x93\n\xFA\x96\x7B")});
    struct row {
        std::vector<std::string> env;
        stdout_to out;
        std::string name;
        std::string shown;
        int status = 0;
    };
    const std::string view = text_heading("memo.txt", "Shift-JIS") + MEMO_VIEW;
    const std::string bytes = heading("memo.txt") + MEMO_BYTES;
    const std::string missing = "Cannot open \"\u7121.txt\": No such file or directory\r\n";
    const row rows[] = {
        {{"LC_ALL=ja_JP.UTF-8", "SJDUMP_VIEW"}, stdout_to::terminal, "memo.txt", view},
        {{"LC_ALL=C.UTF-8", "SJDUMP_VIEW"}, stdout_to::terminal, "memo.txt", view},
        {{"LC_ALL", "LC_CTYPE", "LANG=C.UTF-8", "SJDUMP_VIEW"},
         stdout_to::terminal,
         "memo.txt",
         view},
        {{"LC_ALL=C", "SJDUMP_VIEW"}, stdout_to::terminal, "memo.txt", view},
        // No locale, the C locale, or one that is not installed: taken as
        // UTF-8, so that nothing of a file acts on the terminal.
        {{"LC_ALL", "LC_CTYPE", "LANG", "SJDUMP_VIEW"}, stdout_to::terminal, "memo.txt", view},
        {{"LC_ALL", "LC_CTYPE", "LANG=xx_YY.UTF-8", "SJDUMP_VIEW"},
         stdout_to::terminal,
         "memo.txt",
         view},
        {{"LC_ALL", "LC_CTYPE=POSIX", "LANG", "SJDUMP_VIEW"}, stdout_to::terminal, "memo.txt",
         view},
        {{"LC_ALL=C.UTF-8", "SJDUMP_VIEW=bytes"}, stdout_to::terminal, "memo.txt", bytes},
        {{"LC_ALL=C.UTF-8", "SJDUMP_VIEW=TEXT"}, stdout_to::pipe, "memo.txt", bytes},
        {{"LC_ALL=C.UTF-8", "SJDUMP_VIEW"}, stdout_to::pipe, "memo.txt", bytes},
        {{"LC_ALL=C", "SJDUMP_VIEW=text"}, stdout_to::pipe, "memo.txt", view},
        {{"LC_ALL=C.UTF-8", "SJDUMP_VIEW"},
         stdout_to::terminal,
         "\u65E5\u8A18.txt",
         text_heading("\u65E5\u8A18.txt", "UTF-8") + NOTE_VIEW},
        {{"LC_ALL=C.UTF-8", "SJDUMP_VIEW"}, stdout_to::terminal, "\u7121.txt", missing, 1},
        // The reason stays in English, as the rest of the line (and the
        // .exe's) is: the locale is asked for its characters alone.
        {{"LC_ALL=ja_JP.UTF-8", "SJDUMP_VIEW"}, stdout_to::terminal, "\u7121.txt", missing, 1},
        // A character that the end of the file cuts at the edge of a full
        // last line is one U+FFFD, as at the end of any last line.
        {{"LC_ALL=C", "SJDUMP_VIEW=text"},
         stdout_to::pipe,
         "cut.txt",
         text_heading("cut.txt", "Shift-JIS") +
             " 41 42 43 44 45 46 47 48 49 4A 4B 93 ABCDEFGHIJK\uFFFD\r\n"},
        {{"LC_ALL=C", "SJDUMP_VIEW=text"},
         stdout_to::pipe,
         "cut8.txt",
         text_heading("cut8.txt", "UTF-8") +
             " EF BB BF 41 42 43 44 45 46 47 E6 97 ABCDEFG\uFFFD\r\n"},
        // A character that a last line cuts is read from that line alone,
        // never with bytes that the line before left behind it.
        {{"LC_ALL=C", "SJDUMP_VIEW=text"},
         stdout_to::pipe,
         "tail8.txt",
         text_heading("tail8.txt", "UTF-8") + " EF BB BF 0A" + spaces(26) + "\r\n" +
             " E3 81 82 E3 81 84 E3 81 86 0A" + spaces(8) + "\u3042\u3044\u3046\r\n" +
             " 61 62 E3 81" + spaces(25) + "ab\uFFFD\r\n"},
        // A line of ASCII alone still ends the character that the line
        // before began: 95 5C is one kanji.
        {{"LC_ALL=C", "SJDUMP_VIEW=text"},
         stdout_to::pipe,
         "carried.txt",
         text_heading("carried.txt", "Shift-JIS") +
             " 41 42 43 44 45 46 47 48 49 4A 4B 95 ABCDEFGHIJK \r\n" + " 5C 41 42 43 0A" +
             spaces(23) + "\u8868ABC\r\n"},
        // 0x80 is no character, though no byte of its line is above it.
        {{"LC_ALL=C", "SJDUMP_VIEW=text"},
         stdout_to::pipe,
         "80.txt",
         text_heading("80.txt", "Shift-JIS") + " 80" + spaces(34) + "\uFFFD\r\n"},
        // A line closed by its LF as its 12th byte is not full: its lead
        // byte is no character, and the next line starts afresh.
        {{"LC_ALL=C", "SJDUMP_VIEW=text"},
         stdout_to::pipe,
         "lead_lf.txt",
         text_heading("lead_lf.txt", "Shift-JIS") +
             " 41 42 43 44 45 46 47 48 49 4A 93 0A  ABCDEFGHIJ\uFFFD\r\n" + " FA 96 7B" +
             spaces(28) + "\u5759{\r\n"},
        // A read error fails the view's run as it fails the bytes'.
        {{"LC_ALL=C", "SJDUMP_VIEW=text"},
         stdout_to::pipe,
         "/proc/self/mem",
         text_heading("/proc/self/mem", "Shift-JIS") +
             "Cannot read \"/proc/self/mem\": Input/output error\r\n",
         1},
        // A name that is not UTF-8 is read as code page 932; a control byte
        // is '?' as ever.
        {{"LC_ALL=C.UTF-8", "SJDUMP_VIEW"},
         stdout_to::terminal,
         "\x93\xFA\x0A.txt",
         text_heading("\u65E5?.txt", "Shift-JIS")},
        {{"LC_ALL=C.UTF-8", "SJDUMP_VIEW"},
         stdout_to::pipe,
         "\u7121.txt",
         "Cannot open \"\x96\xB3.txt\": No such file or directory\r\n",
         1},
    };
    for (const row& r : rows) {
        run_request req{dir, {r.name}, r.out};
        req.env = r.env;
        req.env.insert(req.env.end(), {"NO_COLOR=1", "SJDUMP_COLOR", "SJDUMP_ENCODING"});
        run_result result = run_command(req);
        std::string where = (r.out == stdout_to::terminal ? "terminal " : "pipe ") + r.env[0] +
                            " " + r.env.back() + " " + r.name;
        EXPECT_TRUE(result.out == r.shown) << where << "\n" << difference(result.out, r.shown);
        EXPECT_EQ(result.status, r.status) << where;
        EXPECT_EQ(result.err, "") << where;
    }
    fs::remove_all(dir);
}

// A file whose bytes would clear the screen, set the title, colour the
// text and write over it, and how the view shows it: a mark for each
// control byte, nothing that a terminal acts on.
const std::string EVIL = "safe line\n\x1B[2J\x1B[H\x1B]0;PWNED\x07\x1B[31mRED\x1B[0m\nabc\x08\x08\x08XYZ\n";
const std::string EVIL_VIEW =
    " 73 61 66 65 20 6C 69 6E 65 0A" + spaces(8) + "safe line\r\n" +
    " 1B 5B 32 4A 1B 5B 48 1B 5D 30 3B 50 \u241B[2J\u241B[H\u241B]0;P\r\n"
    " 57 4E 45 44 07 1B 5B 33 31 6D 52 45 WNED\u2407\u241B[31mRE\r\n"
    " 44 1B 5B 30 6D 0A" + spaces(20) + "D\u241B[0m\r\n" +
    " 61 62 63 08 08 08 58 59 5A 0A" + spaces(8) + "abc\u2408\u2408\u2408XYZ\r\n";

// The output without the view's own colour escapes; and whether each of its
// lines closes every colour it opens.
std::string without_colour(std::string s) {
    for (const char* escape : {"\x1B[31m", "\x1B[36m", "\x1B[39m"}) {
        for (std::size_t at; (at = s.find(escape)) != std::string::npos;) s.erase(at, 5);
    }
    return s;
}
bool colour_closed_at_each_line_end(const std::string& s) {
    bool open = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 5, "\x1B[31m") == 0 || s.compare(i, 5, "\x1B[36m") == 0) open = true;
        if (s.compare(i, 5, "\x1B[39m") == 0) open = false;
        if (s[i] == '\n' && open) return false;
    }
    return !open;
}

// Nothing in a file acts on the terminal: no byte below 0x20 but CR and LF
// comes from it, a right-to-left override shows as a mark and the text in
// the file's order. On a terminal the marks and the bytes that are no
// character are in colour, never left open at a line's end; NO_COLOR,
// TERM=dumb and SJDUMP_COLOR=never turn it off, SJDUMP_COLOR=always turns
// it on into a pipe, for less -R.
TEST(view, nothing_in_a_file_acts_on_the_terminal) {
    if (options().windows) GTEST_SKIP() << "a Linux terminal";
    fs::path dir = case_dir("view_untrusted");
    make_fixtures(dir, {file("evil.txt", EVIL), file("rlo.txt", "\xEF\xBB\xBF" "abc\u202Edef\u202C\r\n"),
                        file("bad.txt", "A\x80\x82\xA0\tB\r\n")});
    const std::string evil = text_heading("evil.txt", "Shift-JIS") + EVIL_VIEW;
    const std::string rlo = text_heading("rlo.txt", "UTF-8") +
                            " EF BB BF 61 62 63 E2 80 AE 64 65 66 abc\u25CCdef\r\n"
                            " E2 80 AC 0A" + spaces(26) + "\u25CC\r\n";
    const std::string bad_plain = text_heading("bad.txt", "Shift-JIS") + " 41 80 82 A0 09 42 0A" +
                                  spaces(17) + "A\uFFFD\u3042\u2409B\r\n";
    const std::string red = "\x1B[31m", cyan = "\x1B[36m", back = "\x1B[39m";
    const std::string bad_coloured = text_heading("bad.txt", "Shift-JIS") + " 41 " + red + "80" +
                                     back + " 82 A0 " + cyan + "09" + back + " 42 0A" +
                                     spaces(17) + "A" + red + "\uFFFD" + back + "\u3042" + cyan +
                                     "\u2409" + back + "B\r\n";
    struct row {
        std::vector<std::string> env;
        stdout_to out;
        std::string name;
        std::string shown;
    };
    const std::vector<std::string> plain_terminal = {"LC_ALL=C.UTF-8", "SJDUMP_VIEW", "TERM=xterm",
                                                     "NO_COLOR=1", "SJDUMP_COLOR",
                                                     "SJDUMP_ENCODING"};
    const std::vector<std::string> colour_terminal = {"LC_ALL=C.UTF-8", "SJDUMP_VIEW",
                                                      "TERM=xterm",     "NO_COLOR",
                                                      "SJDUMP_COLOR",   "SJDUMP_ENCODING"};
    auto with = [](std::vector<std::string> env, const std::string& more) {
        env.push_back(more);
        return env;
    };
    const row rows[] = {
        {plain_terminal, stdout_to::terminal, "evil.txt", evil},
        {plain_terminal, stdout_to::terminal, "rlo.txt", rlo},
        {plain_terminal, stdout_to::terminal, "bad.txt", bad_plain},
        {colour_terminal, stdout_to::terminal, "bad.txt", bad_coloured},
        {with(colour_terminal, "NO_COLOR="), stdout_to::terminal, "bad.txt", bad_coloured},
        {with(colour_terminal, "TERM=dumb"), stdout_to::terminal, "bad.txt", bad_plain},
        {with(colour_terminal, "SJDUMP_COLOR=never"), stdout_to::terminal, "bad.txt", bad_plain},
        {with(colour_terminal, "SJDUMP_VIEW=text"), stdout_to::pipe, "bad.txt", bad_plain},
        {with(with(colour_terminal, "SJDUMP_VIEW=text"), "SJDUMP_COLOR=always"),
         stdout_to::pipe,
         "bad.txt",
         bad_coloured},
        // The bytes run has no colour, whatever is asked.
        {with(with(colour_terminal, "SJDUMP_VIEW=bytes"), "SJDUMP_COLOR=always"),
         stdout_to::terminal,
         "bad.txt",
         heading("bad.txt") + " 41 80 82 A0 09 42 0A" + spaces(17) + "A\x80\x82\xA0\tB\r\n"},
    };
    for (const row& r : rows) {
        run_request req{dir, {r.name}, r.out};
        req.env = r.env;
        run_result result = run_command(req);
        std::string where = r.name + " " + r.env.back();
        EXPECT_TRUE(result.out == r.shown) << where << "\n" << difference(result.out, r.shown);
        EXPECT_EQ(result.status, 0) << where;
    }
    // In colour: the same screen once the view's own escapes are taken out,
    // each colour closed on its line, and nothing else below 0x20.
    run_request req{dir, {"evil.txt"}, stdout_to::terminal};
    req.env = colour_terminal;
    run_result coloured = run_command(req);
    EXPECT_TRUE(without_colour(coloured.out) == evil) << difference(without_colour(coloured.out), evil);
    EXPECT_TRUE(colour_closed_at_each_line_end(coloured.out));
    EXPECT_NE(coloured.out.find(" " + cyan + "1B" + back), std::string::npos);
    EXPECT_NE(coloured.out.find(cyan + "\u241B" + back), std::string::npos);
    for (char c : without_colour(coloured.out)) {
        EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\r' || c == '\n')
            << static_cast<int>(c);
    }
    fs::remove_all(dir);
}

// The encoding of the view: the evidence of the first block, whole even
// from a pipe that writes it slowly; a file whose start is ASCII alone is
// read on to its first bytes beyond it (a pipe's is Shift-JIS); the user's
// choice in SJDUMP_ENCODING. A lead byte whose trail never comes shows its
// U+FFFD on its own line.
TEST(view, the_encoding_is_found_by_the_evidence_or_chosen) {
    if (ON_WINDOWS_ITSELF) GTEST_SKIP() << "sh runs the rows";
    fs::path dir = case_dir("view_encoding");
    const std::string ascii(70000, 'a');
    make_fixtures(dir, {file("late.txt", ascii + "\n\xE6\x97\xA5\n"),
                        file("te.txt", "\xC3\xBD\xC4"),
                        file("nihon.txt", "\xE6\x97\xA5\xE6\x9C\xAC\n"),
                        file("lead.txt", "AAAAAAAAAAA\x81\n"),
                        file("bom2.txt", "ABCDEFGHIJKL\xEF\xBB\xBF\xE3\x81\x82\n")});
    struct row {
        const char* name;
        std::string script;
        std::string shown; // the start of the output
        int status = 0;
        bool linux_pipe = false; // the Linux program's /dev/stdin
    };
    const std::string env = "NO_COLOR=1 SJDUMP_VIEW=text SJDUMP_ENCODING= ";
    const row rows[] = {
        {"slow_pipe", "(printf 'ABC\\n'; sleep 0.3; printf '\\343\\201\\202\\n') | " + env +
                          "\"$@\" /dev/stdin",
         text_heading("/dev/stdin", "UTF-8") + " 41 42 43 0A" + spaces(26) + "ABC\r\n" +
             " E3 81 82 0A" + spaces(26) + "\u3042\r\n", 0, true},
        {"kana_without_line_end", env + "\"$@\" te.txt",
         text_heading("te.txt", "Shift-JIS") + " C3 BD C4" + spaces(28) + "\uFF83\uFF7D\uFF84\r\n"},
        {"ascii_first_file", env + "\"$@\" late.txt", text_heading("late.txt", "UTF-8")},
        {"ascii_first_pipe", "cat late.txt | " + env + "\"$@\" /dev/stdin",
         text_heading("/dev/stdin", "Shift-JIS"), 0, true},
        {"chosen_shift_jis", "NO_COLOR=1 SJDUMP_VIEW=text SJDUMP_ENCODING=Shift_JIS \"$@\" nihon.txt",
         text_heading("nihon.txt", "UTF-8")}, // not a name it knows: the rule
        {"chosen_sjis", "NO_COLOR=1 SJDUMP_VIEW=text SJDUMP_ENCODING=SHIFT-jis \"$@\" nihon.txt",
         text_heading("nihon.txt", "Shift-JIS") + " E6 97 A5 E6 9C AC 0A" + spaces(17) +
             "\u8B4C\uFF65\u8B5B\uFF6C\r\n"},
        {"chosen_utf8", "NO_COLOR=1 SJDUMP_VIEW=text SJDUMP_ENCODING=utf8 \"$@\" te.txt",
         text_heading("te.txt", "UTF-8") + " C3 BD C4" + spaces(28) + "\u00FD\uFFFD\r\n"},
        {"bom_past_an_ascii_first_line", env + "\"$@\" bom2.txt",
         text_heading("bom2.txt", "UTF-8") + " 41 42 43 44 45 46 47 48 49 4A 4B 4C ABCDEFGHIJKL\r\n" +
             " EF BB BF E3 81 82 0A" + spaces(17) + "\u25CC\u3042\r\n"},
        {"name_with_c1_and_rlo", env + "\"$@\" \"$(printf 'c1\\302\\23331mred\\342\\200\\256.txt')\"",
         "Cannot open \"c1?31mred?.txt\": No such file or directory\r\n", 1},
        {"lead_before_lf_at_the_edge", env + "\"$@\" lead.txt",
         text_heading("lead.txt", "Shift-JIS") + " 41 41 41 41 41 41 41 41 41 41 41 81 " +
             "AAAAAAAAAAA\uFFFD\r\n 0A" + spaces(35) + "\r\n"},
    };
    for (const row& r : rows) {
        if (r.linux_pipe && options().windows) continue;
        run_result result = run_script(dir, r.script);
        EXPECT_EQ(result.out.substr(0, r.shown.size()), r.shown)
            << r.name << "\n" << difference(result.out.substr(0, r.shown.size()), r.shown);
        EXPECT_EQ(result.status, r.status) << r.name;
    }
    fs::remove_all(dir);
}

// A slow producer's dump shows as its input comes: what it wrote before it
// sleeps reaches the reader while it still sleeps (the reader gives up
// before it wakes). The view shows its lines once its first block is in;
// a line whose end cut a character waits for the byte that decides it.
TEST(view, a_slow_input_shows_each_line_as_it_comes) {
    if (options().windows) GTEST_SKIP() << "sh and the Linux program's pipes";
    fs::path dir = case_dir("slow_input");
    std::string a_lines; // 69,996 a's: 5,833 full lines
    for (int i = 0; i < 5833; ++i) a_lines += std::string(36, ' ') + " aaaaaaaaaaaa\r\n";
    for (std::size_t at = 0; (at = a_lines.find(std::string(36, ' '), at)) != std::string::npos;) {
        a_lines.replace(at, 36, " 61 61 61 61 61 61 61 61 61 61 61 61");
    }
    const std::string view_start =
        text_heading("/dev/stdin", "Shift-JIS") + " 43 44 0A" + spaces(29) + "CD\r\n" + a_lines;
    const std::string a_block = "printf 'CD\\r\\n'; head -c 69996 /dev/zero | tr '\\0' a";
    struct row {
        const char* name;
        std::string before, after, env;
        std::string shown; // before the producer wakes, or all of it
        bool all;
    };
    const row rows[] = {
        {"bytes", "printf 'AB\\r\\n'", "printf 'EF\\n'", "SJDUMP_VIEW=bytes",
         heading("/dev/stdin") + " 41 42 0A" + spaces(29) + "AB\r\n", false},
        {"view", a_block, "printf 'EF\\n'", "SJDUMP_VIEW=text NO_COLOR=1", view_start, false},
        {"view_cut_at_the_wait", a_block + "; printf 'ABCDEFGHIJK\\223'", "printf '\\r\\n'",
         "SJDUMP_VIEW=text NO_COLOR=1",
         view_start + " 41 42 43 44 45 46 47 48 49 4A 4B 93 ABCDEFGHIJK\uFFFD\r\n" + " 0A" +
             spaces(35) + "\r\n",
         true},
    };
    for (const row& r : rows) {
        const std::string reader =
            r.all ? "cat" : "{ timeout 3 head -c " + std::to_string(r.shown.size()) +
                                " > first.out; cat > /dev/null; }; cat first.out";
        const std::string script = "({ " + r.before + "; sleep 4; " + r.after + "; }) | " + r.env +
                                   " \"$@\" /dev/stdin | " + reader;
        run_result result = run_script(dir, script);
        EXPECT_TRUE(result.out == r.shown) << r.name << "\n" << difference(result.out, r.shown);
    }
    fs::remove_all(dir);
}

// What a terminal shows, line by line, without the escapes that Wine's
// console adds (cursor, clear to the end of the line), CRs and trailing
// spaces.
std::string screen_lines(std::string s) {
    for (const char* escape : {"\x1B[?25l", "\x1B[?25h", "\x1B[K"}) {
        for (std::size_t at; (at = s.find(escape)) != std::string::npos;) {
            s.erase(at, std::string(escape).size());
        }
    }
    std::string lines, line;
    for (char c : s) {
        if (c == '\r') continue;
        if (c != '\n') {
            line += c;
            continue;
        }
        line.erase(line.find_last_not_of(' ') + 1);
        lines += line + "\n";
        line.clear();
    }
    return lines;
}

// The .exe on a console shows the same view, through WriteConsoleW, whatever
// the console's code page: Wine's console writes it to the terminal in the
// locale's encoding, UTF-8 here, on code page 437 (C) and 932 (Japanese).
// Redirected, it writes the bytes, or the view's UTF-8 when asked.
TEST(view, the_windows_console_shows_the_view_on_any_code_page) {
    if (!options().windows || ON_WINDOWS_ITSELF) GTEST_SKIP() << "the .exe under Wine";
    fs::path dir = case_dir("view_windows");
    make_fixtures(dir, {file("memo.txt", MEMO)});
    const std::string view = text_heading("memo.txt", "Shift-JIS") + MEMO_VIEW;
    for (const char* locale : {"LC_ALL=C.UTF-8", "LC_ALL=ja_JP.UTF-8"}) {
        run_request req{dir, {"memo.txt"}, stdout_to::terminal};
        req.env = {locale, "SJDUMP_VIEW"};
        run_result r = run_command(req);
        EXPECT_EQ(screen_lines(r.out), screen_lines(view)) << locale;
    }
    run_request piped{dir, {"memo.txt"}};
    piped.env = {"SJDUMP_VIEW"};
    EXPECT_TRUE(run_command(piped).out == heading("memo.txt") + MEMO_BYTES);
    piped.env = {"SJDUMP_VIEW=text"};
    run_result r = run_command(piped);
    EXPECT_TRUE(r.out == view) << difference(r.out, view);
    fs::remove_all(dir);
}

// A view longer than one write to the console (8 KiB of UTF-8 at a time),
// whose edge falls inside a character: every line reaches the console, and
// the character that the edge cuts comes whole. The first lines' lengths
// are chosen, from the output expected, so that byte 8192 is inside a kana.
TEST(view, the_windows_console_takes_a_long_view_whole) {
    if (!options().windows || ON_WINDOWS_ITSELF) GTEST_SKIP() << "the .exe under Wine";
    std::string text, view;
    for (std::size_t tried = 0; tried < 6 * 9 && text.empty(); ++tried) {
        // A first line of 0 to 8 letters moves the rest by a byte each, and
        // an empty line by 40 bytes.
        std::size_t empty_lines = tried / 9, letters = tried % 9;
        std::string bytes = "\xEF\xBB\xBF" + std::string(letters, 'x') + "\n";
        std::string shown = text_heading("long.txt", "UTF-8") + " EF BB BF";
        for (std::size_t i = 0; i < letters; ++i) shown += " 78";
        shown += " 0A" + spaces(38 - 3 * (letters + 4)) + std::string(letters, 'x') + "\r\n";
        for (std::size_t i = 0; i < empty_lines; ++i) {
            bytes += "\n";
            shown += " 0A" + spaces(35) + "\r\n";
        }
        for (int i = 0; i < 250; ++i) {
            bytes += "\u3042\u3044\u3046\n";
            shown += " E3 81 82 E3 81 84 E3 81 86 0A" + spaces(8) + "\u3042\u3044\u3046\r\n";
        }
        if ((static_cast<unsigned char>(shown[8192]) & 0xC0) != 0x80) continue;
        text = bytes;
        view = shown;
    }
    ASSERT_FALSE(text.empty()) << "no first lines put a kana across byte 8192";
    fs::path dir = case_dir("view_windows_long");
    make_fixtures(dir, {file("long.txt", text)});
    run_request req{dir, {"long.txt"}, stdout_to::terminal};
    req.env = {"SJDUMP_VIEW"};
    run_result r = run_command(req);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(screen_lines(r.out) == screen_lines(view))
        << difference(screen_lines(r.out), screen_lines(view));
    fs::remove_all(dir);
}

// sjdump 無.txt >> 無.txt with standard error on a terminal that shows
// UTF-8, standard output the file: the refusal names the file in
// characters, by standard error's own facts. script(1) gives the terminal;
// the .exe's console is Wine's on that terminal, and the redirection cmd's.
TEST(view, standard_error_on_a_terminal_shows_the_view_whatever_standard_output_is) {
    if (ON_WINDOWS_ITSELF) GTEST_SKIP() << "script(1) gives the terminal";
    fs::path dir = case_dir("view_on_error_terminal");
    make_fixtures(dir, {file("\u7121.txt", "AB\r\n")});
    const std::string& first = options().command.front();
    std::string line =
        options().windows
            ? "'" + first + "' cmd /c \"" + windows_program() + " \u7121.txt >> \u7121.txt\""
            : "LC_ALL=C.UTF-8 '" + first + "' \u7121.txt >> \u7121.txt";
    make_fixtures(dir, {file("run.sh", line + "\n")});
    run_result r = run_script(dir, "script -qec 'sh run.sh' /dev/null");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(screen_lines(r.out), "Cannot open \"\u7121.txt\": Input file is the output file\n")
        << shown(r.out);
    EXPECT_EQ(read_file(dir / native_path("\u7121.txt")), "AB\r\n");
    fs::remove_all(dir);
}

// MSYS2's, Git Bash's and Cygwin's terminals are pipes to the .exe, known by
// their names: the view goes there as UTF-8; any other pipe gets the bytes.
TEST(view, the_terminal_pipe_of_msys2_gets_the_view) {
    if (!ON_WINDOWS_ITSELF) GTEST_SKIP() << "the Windows runner names its pipes";
    fs::path dir = case_dir("view_msys");
    make_fixtures(dir, {file("memo.txt", MEMO)});
    run_request req{dir, {"memo.txt"}};
    req.msys_terminal_pipe = true;
    run_result r = run_command(req);
    const std::string view = text_heading("memo.txt", "Shift-JIS") + MEMO_VIEW;
    EXPECT_TRUE(r.out == view) << difference(r.out, view);
    req.msys_terminal_pipe = false;
    r = run_command(req);
    EXPECT_TRUE(r.out == heading("memo.txt") + MEMO_BYTES);
    fs::remove_all(dir);
}

// Whether every colour that the output sets is set back before its line
// ends: the view's own (ESC[3Xm, ESC[39m) or, from a Windows console under
// Wine, the console's (ESC[3Xm, ESC[9Xm, ESC[m).
bool every_colour_closed_at_its_line_end(const std::string& s) {
    bool open = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n' && open) return false;
        if (s.compare(i, 2, "\x1B[") != 0) continue;
        std::size_t end = s.find_first_not_of("0123456789;", i + 2);
        if (end == std::string::npos || s[end] != 'm') continue;
        std::string code = s.substr(i + 2, end - i - 2);
        open = !(code.empty() || code == "0" || code == "39");
    }
    return !open;
}

// The .exe on Wine's console: no byte of the file reaches the terminal as a
// control, each shows as its mark; in colour the console's own attributes
// mark the cells and the marks, and are set back before each line's end.
TEST(view, the_windows_console_shows_no_control_of_a_file) {
    if (!options().windows || ON_WINDOWS_ITSELF) GTEST_SKIP() << "the .exe under Wine";
    fs::path dir = case_dir("view_windows_untrusted");
    make_fixtures(dir, {file("evil.txt", EVIL)});
    const std::string view = text_heading("evil.txt", "Shift-JIS") + EVIL_VIEW;
    run_request req{dir, {"evil.txt"}, stdout_to::terminal};
    req.env = {"LC_ALL=C.UTF-8", "SJDUMP_VIEW", "SJDUMP_COLOR", "TERM=xterm", "NO_COLOR=1"};
    run_result plain = run_command(req);
    EXPECT_EQ(screen_lines(plain.out), screen_lines(view));
    EXPECT_EQ(plain.out.find("\x1B[36m"), std::string::npos);
    req.env.back() = "NO_COLOR";
    run_result coloured = run_command(req);
    EXPECT_NE(coloured.out.find("\x1B[36m1B"), std::string::npos);
    EXPECT_NE(coloured.out.find("\x1B[36m\u241B"), std::string::npos);
    EXPECT_TRUE(every_colour_closed_at_its_line_end(coloured.out));
    for (const std::string& of_the_file : {"\x1B]"s, "\x07"s, "\x08"s, "\x1B[2J"s, "\x1B[31mRED"s}) {
        EXPECT_EQ(coloured.out.find(of_the_file), std::string::npos);
        EXPECT_EQ(plain.out.find(of_the_file), std::string::npos);
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(table, e2e, ::testing::ValuesIn(cases_for_this_platform()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
