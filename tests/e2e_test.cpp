// The end-to-end tables, one for each behaviour: the arguments, the Windows
// text rules, a file that can't be opened, how a name is shown, a dump into
// its own input, when the view is shown, what it shows, its colour, and slow
// input. Every row is one e2e_case and one test; the same tables run against
// the native program and the Windows .exe.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dump_model.hpp"
#include "e2e_case.hpp"
#include "view_model.hpp"

namespace {

using namespace std::string_literals;

// clang-format off
const std::string ROAD = "AB\r\nC\r\n";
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

// A Shift-JIS line that the 12-byte edge cuts inside 日, its bytes and its
// view.
const std::string MEMO =
    "ABCDEFGHIJK\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67"
    "\r\n\x82\xA0\x82\xA2\r\n";
const std::string MEMO_BYTES =
    " 41 42 43 44 45 46 47 48 49 4A 4B 93 ABCDEFGHIJK\x93\r\n"
    " FA 96 7B 8C EA 82 CC 83 65 83 4C 83 \xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\r\n"
    " 58 83 67 0A" +
    spaces(26) + "\x58\x83\x67\r\n" + " 82 A0 82 A2 0A" + spaces(23) + "\x82\xA0\x82\xA2\r\n";
const std::string MEMO_VIEW =
    " 41 42 43 44 45 46 47 48 49 4A 4B 93 ABCDEFGHIJK \r\n"
    " FA 96 7B 8C EA 82 CC 83 65 83 4C 83 \u65E5\u672C\u8A9E\u306E\u30C6\u30AD \r\n"
    " 58 83 67 0A" +
    spaces(26) + "\u30B9\u30C8\r\n" + " 82 A0 82 A2 0A" + spaces(23) + "\u3042\u3044\r\n";
// A UTF-8 file with its mark, and its view.
const std::string NOTE = "\xEF\xBB\xBF"
                         "ABCDEFGHIJ\u65E5\u672C\u8A9E\r\n";
const std::string NOTE_VIEW = " EF BB BF 41 42 43 44 45 46 47 48 49 ABCDEFGHI\r\n"
                              " 4A E6 97 A5 E6 9C AC E8 AA 9E 0A     J\u65E5\u672C\u8A9E\r\n";

// A file whose bytes would clear the screen, set the title, colour the
// text and write over it, and how the view shows it: a mark for each
// control byte, nothing that a terminal acts on.
const std::string EVIL =
    "safe line\n\x1B[2J\x1B[H\x1B]0;PWNED\x07\x1B[31mRED\x1B[0m\nabc\x08\x08\x08XYZ\n";
const std::string RED = "\x1B[31m", CYAN = "\x1B[36m", BACK = "\x1B[39m";
std::string red(const std::string& s) { return RED + s + BACK; }
std::string cyan(const std::string& s) { return CYAN + s + BACK; }
// clang-format off
const std::string EVIL_VIEW =
    " 73 61 66 65 20 6C 69 6E 65 0A" + spaces(8) + "safe line\r\n" +
    " 1B 5B 32 4A 1B 5B 48 1B 5D 30 3B 50 \u241B[2J\u241B[H\u241B]0;P\r\n"
    " 57 4E 45 44 07 1B 5B 33 31 6D 52 45 WNED\u2407\u241B[31mRE\r\n"
    " 44 1B 5B 30 6D 0A" + spaces(20) + "D\u241B[0m\r\n" +
    " 61 62 63 08 08 08 58 59 5A 0A" + spaces(8) + "abc\u2408\u2408\u2408XYZ\r\n";
// The same in colour, each control byte's cell and mark in cyan.
const std::string EVIL_COLOURED =
    " 73 61 66 65 20 6C 69 6E 65 0A" + spaces(8) + "safe line\r\n" +
    " " + cyan("1B") + " 5B 32 4A " + cyan("1B") + " 5B 48 " + cyan("1B") + " 5D 30 3B 50 " +
    cyan("\u241B") + "[2J" + cyan("\u241B") + "[H" + cyan("\u241B") + "]0;P\r\n" +
    " 57 4E 45 44 " + cyan("07") + " " + cyan("1B") + " 5B 33 31 6D 52 45 WNED" +
    cyan("\u2407") + cyan("\u241B") + "[31mRE\r\n" +
    " 44 " + cyan("1B") + " 5B 30 6D 0A" + spaces(20) + "D" + cyan("\u241B") + "[0m\r\n" +
    " 61 62 63 " + cyan("08") + " " + cyan("08") + " " + cyan("08") + " 58 59 5A 0A" + spaces(8) +
    "abc" + cyan("\u2408") + cyan("\u2408") + cyan("\u2408") + "XYZ\r\n";
// clang-format on

// clang-format off

// Exactly one argument, the path; a path is a path whatever its first
// character, and a quoted wildcard is a name, never expanded.
const std::vector<e2e_case> ARGUMENTS = {
    {.name = "no_argument", .shows = "Argument Error!", .status = 2},
    {.name = "two_arguments_even_naming_a_file", .files = {file("road.txt", ROAD)},
     .args = {"road.txt", "road.txt"}, .shows = "Argument Error!", .status = 2},
    {.name = "three_arguments", .args = {"a", "b", "c"}, .shows = "Argument Error!", .status = 2},
    {.name = "dash_argument_is_a_path", .files = {file("-x", "A\n")}, .args = {"-x"},
     .shows = heading("-x") + " 41 0A" + spaces(32) + "A\r\n"},
    {.name = "percent_path_is_echoed", .files = {file("a%s%n%%.txt", "A\n")},
     .args = {"a%s%n%%.txt"}, .shows = heading("a%s%n%%.txt") + " 41 0A" + spaces(32) + "A\r\n"},
    {.name = "path_with_space_and_percent", .files = {file("a b%c.txt", "X\r\n")},
     .args = {"a b%c.txt"}, .shows = heading("a b%c.txt") + " 58 0A" + spaces(32) + "X\r\n"},
    {.name = "path_in_a_folder", .files = {directory("sub"), file("sub/Road.TXT", "\n")},
     .args = {"sub/Road.TXT"}, .shows = heading("sub/Road.TXT") + " 0A" + spaces(35) + "\r\n"},
    {.name = "wildcard_is_a_name", .files = {file("a.txt", "A"), file("b.txt", "B")},
     .args = {"*.txt"}, .shows = "Cannot open \"*.txt\": No such file or directory\r\n",
     .status = 1, .on = programs::linux_only},
    {.name = "wildcard_is_a_name_on_windows", .files = {file("a.txt", "A"), file("b.txt", "B")},
     .args = {"*.txt"}, .shows = "Cannot open \"*.txt\": Invalid argument\r\n", .status = 1,
     .on = programs::windows_only},
};
E2E_TABLE(arguments, ARGUMENTS);

// The file is read as Windows text: CR dropped, the first Ctrl-Z ends it; a
// line closes after its LF or 12 bytes, and at the end.
const std::vector<e2e_case> WINDOWS_TEXT = {
    {.name = "road_example", .files = {file("road.txt", ROAD)}, .args = {"road.txt"},
     .shows = heading("road.txt") + ROAD_DUMP},
    {.name = "empty_file_gives_the_heading_alone", .files = {file("empty.txt", "")},
     .args = {"empty.txt"}, .shows = heading("empty.txt")},
    {.name = "ctrl_z_first_is_an_empty_file", .files = {file("z.txt", "\x1A"s + "AB\r\n")},
     .args = {"z.txt"}, .shows = heading("z.txt")},
    {.name = "ctrl_z_late_ends_the_dump", .files = {file("z.txt", "AB\r\nC\x1A"s + "D\r\n")},
     .args = {"z.txt"},
     .shows = heading("z.txt") + " 41 42 0A" + spaces(29) + "AB\r\n 43" + spaces(34) + "C\r\n"},
    {.name = "ff_is_dumped_to_the_end", .files = {file("ff.txt", "\xFF\n\xFF"s)},
     .args = {"ff.txt"},
     .shows = heading("ff.txt") + " FF 0A" + spaces(32) + "\xFF\r\n FF" + spaces(34) + "\xFF\r\n"s},
    {.name = "runs_of_cr_vanish", .files = {file("cr.txt", "\r\r\rA\r\r\n\r")},
     .args = {"cr.txt"}, .shows = heading("cr.txt") + " 41 0A" + spaces(32) + "A\r\n"},
    {.name = "full_line_then_lf_line", .files = {file("long.txt", "0123456789ABCD\r\n")},
     .args = {"long.txt"},
     .shows = heading("long.txt") + " 30 31 32 33 34 35 36 37 38 39 41 42 0123456789AB\r\n" +
              " 43 44 0A" + spaces(29) + "CD\r\n"},
    {.name = "shift_jis_text", .files = {file("sj.txt", "\x93\xFA\x96\x7B\r\n"s)},
     .args = {"sj.txt"},
     .shows = heading("sj.txt") + " 93 FA 96 7B 0A" + spaces(23) + "\x93\xFA\x96\x7B\r\n"s},
    {.name = "zero_byte_keeps_the_line_whole", .files = {file("zero.txt", "a\0b\r\nc\n"s)},
     .args = {"zero.txt"},
     .shows = heading("zero.txt") + " 61 00 62 0A" + spaces(26) + "a\0b\r\n"s + " 63 0A" +
              spaces(32) + "c\r\n"},
    {.name = "zero_byte_in_a_full_line", .files = {file("zero.txt", "\0"s + "123456789ABc")},
     .args = {"zero.txt"},
     .shows = heading("zero.txt") + " 00 31 32 33 34 35 36 37 38 39 41 42 \0"s +
              "123456789AB\r\n" + " 63" + spaces(34) + "c\r\n"},
    {.name = "last_line_without_lf_is_closed", .files = {file("last.txt", "AB\r\nxyz")},
     .args = {"last.txt"},
     .shows = heading("last.txt") + " 41 42 0A" + spaces(29) + "AB\r\n 78 79 7A" + spaces(28) +
              "xyz\r\n"},
    {.name = "large_mixed_file", .files = {file("large.txt", LARGE_TEXT)}, .args = {"large.txt"},
     .match = compare::bytes_model},
    // Into a file as into a pipe.
    {.name = "into_a_file", .files = {file("road.txt", ROAD)}, .out = stdout_to::file,
     .args = {"road.txt"}, .shows = heading("road.txt") + ROAD_DUMP},
};
E2E_TABLE(windows_text, WINDOWS_TEXT);

// A file that can't be opened or read: one line that says why, and status 1.
const std::vector<e2e_case> OPEN_FAILURES = {
    {.name = "missing_file", .args = {"missing.txt"},
     .shows = "Cannot open \"missing.txt\": No such file or directory\r\n", .status = 1},
    {.name = "missing_file_with_percent", .args = {"%s%n.txt"},
     .shows = "Cannot open \"%s%n.txt\": No such file or directory\r\n", .status = 1},
    {.name = "directory", .files = {directory("dir")}, .args = {"dir"},
     .shows = "Cannot open \"dir\": Is a directory\r\n", .status = 1},
    {.name = "directory_with_a_slash", .files = {directory("dir")}, .args = {"dir/"},
     .shows = "Cannot open \"dir/\": Is a directory\r\n", .status = 1},
    // Every Windows spelling of a directory, a drive's included.
    {.name = "directory_with_a_backslash", .files = {directory("sub")}, .args = {"sub\\"},
     .shows = "Cannot open \"sub\\\": Is a directory\r\n", .status = 1,
     .on = programs::windows_only},
    {.name = "directory_with_two_backslashes", .files = {directory("sub")}, .args = {"sub\\\\"},
     .shows = "Cannot open \"sub\\\\\": Is a directory\r\n", .status = 1,
     .on = programs::windows_only},
    {.name = "directory_with_two_slashes", .files = {directory("sub")}, .args = {"sub//"},
     .shows = "Cannot open \"sub//\": Is a directory\r\n", .status = 1,
     .on = programs::windows_only},
    {.name = "directory_with_backslash_and_slash", .files = {directory("sub")},
     .args = {"sub\\/"}, .shows = "Cannot open \"sub\\/\": Is a directory\r\n", .status = 1,
     .on = programs::windows_only},
    {.name = "drive", .args = {"C:"}, .shows = "Cannot open \"C:\": Is a directory\r\n",
     .status = 1, .on = programs::windows_only},
    {.name = "drive_root", .args = {"C:\\"}, .shows = "Cannot open \"C:\\\": Is a directory\r\n",
     .status = 1, .on = programs::windows_only},
    // (\\?\C: without the backslash is the volume itself, a device.)
    {.name = "drive_root_as_a_device_path", .args = {"\\\\?\\C:\\"},
     .shows = "Cannot open \"\\\\?\\C:\\\": Is a directory\r\n", .status = 1,
     .on = programs::windows_only},
    // Windows' own quoting of the command line: a space with a trailing
    // backslash, and a quote.
    {.name = "directory_with_a_space_and_a_backslash", .files = {directory("sub dir")},
     .args = {"sub dir\\"}, .shows = "Cannot open \"sub dir\\\": Is a directory\r\n",
     .status = 1, .on = programs::windows_only},
    {.name = "name_with_a_quote", .args = {"a\"b c.txt"},
     .shows = "Cannot open \"a\"b c.txt\": Invalid argument\r\n", .status = 1,
     .on = programs::windows_only},
    // A read error ends the dump with a line that says so, after the
    // heading: the first read of this file fails with EIO.
    {.name = "read_error_is_shown", .args = {"/proc/self/mem"},
     .shows = heading("/proc/self/mem") + "Cannot read \"/proc/self/mem\": Input/output error\r\n",
     .status = 1, .on = programs::linux_only},
    {.name = "dangling_link", .files = {symbolic_link("link", "nowhere")}, .args = {"link"},
     .shows = "Cannot open \"link\": No such file or directory\r\n", .status = 1,
     .on = programs::linux_only},
};
E2E_TABLE(open_failures, OPEN_FAILURES);

// The path is shown in code page 932 like the rest of the output, on both
// systems and whatever the system's code page: a character as its bytes
// where they read back as it, else '?' (one for each UTF-16 unit), never a
// look-alike; a name's control bytes as '?'. The file named is the one
// dumped, however long its path.
const std::vector<e2e_case> NAMES = {
    {.name = "path_of_4000_bytes", .files = {file(LONG_PATH, "A")}, .args = {LONG_PATH},
     .shows = heading(LONG_PATH) + " 41" + spaces(34) + "A\r\n", .on = programs::linux_only},
    {.name = "missing_path_of_4000_bytes", .args = {LONG_PATH},
     .shows = "Cannot open \"" + LONG_PATH + "\": No such file or directory\r\n", .status = 1,
     .on = programs::linux_only},
    // The program is long-path aware: Wine always allows such paths,
    // Windows where long paths are enabled.
    {.name = "long_japanese_path", .files = {file(LONG_JAPANESE_PATH, "J\r\n")},
     .args = {LONG_JAPANESE_PATH},
     .shows = heading(LONG_JAPANESE_SHOWN) + " 4A 0A" + spaces(32) + "J\r\n"},
    {.name = "high_bytes_in_path", .files = {file("\x80\xA0\xFF.txt", "A")},
     .args = {"\x80\xA0\xFF.txt"},
     .shows = heading("\x80\xA0\xFF.txt") + " 41" + spaces(34) + "A\r\n",
     .on = programs::linux_only},
    {.name = "missing_path_with_high_bytes", .args = {"%n\x80\xFF"},
     .shows = "Cannot open \"%n\x80\xFF\": No such file or directory\r\n", .status = 1,
     .on = programs::linux_only},
    {.name = "japanese_name", .files = {file("\u65E5\u672C\u8A9E.txt", "J\r\n")},
     .args = {"\u65E5\u672C\u8A9E.txt"},
     .shows = heading("\x93\xFA\x96\x7B\x8C\xEA.txt") + " 4A 0A" + spaces(32) + "J\r\n"},
    // U+00A5 is not the backslash: a/b.txt and a\b.txt beside it are not
    // what is dumped.
    {.name = "yen_sign_names_its_own_file",
     .files = {directory("a"), file("a/b.txt", "wrong\r\n"), file("a\\b.txt", "wrong\r\n"),
               file("a\u00A5b.txt", "yen\r\n")},
     .args = {"a\u00A5b.txt"},
     .shows = heading("a?b.txt") + " 79 65 6E 0A" + spaces(26) + "yen\r\n"},
    {.name = "division_slash_names_its_own_file",
     .files = {directory("a"), file("a/b.txt", "wrong\r\n"), file("a\u2215b.txt", "div\r\n")},
     .args = {"a\u2215b.txt"},
     .shows = heading("a?b.txt") + " 64 69 76 0A" + spaces(26) + "div\r\n"},
    {.name = "fullwidth_tilde", .files = {file("\uFF5E.txt", "")}, .args = {"\uFF5E.txt"},
     .shows = heading("\x81\x60.txt")},
    {.name = "wave_dash_is_not_the_fullwidth_tilde", .files = {file("\u301C.txt", "")},
     .args = {"\u301C.txt"}, .shows = heading("?.txt")},
    {.name = "small_roman_one_as_windows_writes_it", .files = {file("\u2170.txt", "")},
     .args = {"\u2170.txt"}, .shows = heading("\xFA\x40.txt")},
    {.name = "ibm_extension_kanji", .files = {file("\u7E8A.txt", "")}, .args = {"\u7E8A.txt"},
     .shows = heading("\xFA\x5C.txt")},
    {.name = "fullwidth_backslash", .files = {file("\uFF3C.txt", "")}, .args = {"\uFF3C.txt"},
     .shows = heading("\x81\x5F.txt")},
    {.name = "latin_accent", .files = {file("caf\u00E9.txt", "")}, .args = {"caf\u00E9.txt"},
     .shows = heading("caf?.txt")},
    {.name = "hangul_name", .files = {file("\uD55C\uAD6D.txt", "K\r\n")},
     .args = {"\uD55C\uAD6D.txt"}, .shows = heading("??.txt") + " 4B 0A" + spaces(32) + "K\r\n"},
    {.name = "halfwidth_katakana", .files = {file("\uFF76\uFF80\uFF76\uFF85.txt", "")},
     .args = {"\uFF76\uFF80\uFF76\uFF85.txt"}, .shows = heading("\xB6\xC0\xB6\xC5.txt")},
    {.name = "missing_japanese_name", .args = {"\u7121\u3044.txt"},
     .shows = "Cannot open \"\x96\xB3\x82\xA2.txt\": No such file or directory\r\n", .status = 1},
    // Beyond U+FFFF: one '?' for each UTF-16 unit, on both systems.
    {.name = "emoji_name", .files = {file("\U0001F600.txt", "E\r\n")}, .args = {"\U0001F600.txt"},
     .shows = heading("??.txt") + " 45 0A" + spaces(32) + "E\r\n"},
    {.name = "kanji_outside_code_page_932", .files = {file("\U00020BB7\u91CE\u5BB6.txt", "Y\r\n")},
     .args = {"\U00020BB7\u91CE\u5BB6.txt"},
     .shows = heading("??\x96\xEC\x89\xC6.txt") + " 59 0A" + spaces(32) + "Y\r\n"},
    {.name = "missing_name_outside_code_page_932", .args = {"\uD55C\U0001F600.txt"},
     .shows = "Cannot open \"???.txt\": No such file or directory\r\n", .status = 1},
    // A Linux name that is not UTF-8 (most often Shift-JIS already, as from
    // an old archive) is shown as its bytes.
    {.name = "shift_jis_name_as_its_bytes", .files = {file("\x93\xFA.txt", "")},
     .args = {"\x93\xFA.txt"}, .shows = heading("\x93\xFA.txt"), .on = programs::linux_only},
    // (Windows allows no control byte in a name but DEL.)
    {.name = "newline_in_a_name", .files = {file("x\ny.txt", "N\r\n")}, .args = {"x\ny.txt"},
     .shows = heading("x?y.txt") + " 4E 0A" + spaces(32) + "N\r\n", .on = programs::linux_only},
    {.name = "del_in_a_name", .files = {file("x\x7Fy.txt", "")}, .args = {"x\x7Fy.txt"},
     .shows = heading("x?y.txt")},
    {.name = "missing_name_with_controls", .args = {"a\r\nFile: b\x1B[2J\t.txt"},
     .shows = "Cannot open \"a??File: b?[2J?.txt\": No such file or directory\r\n", .status = 1,
     .on = programs::linux_only},
    {.name = "missing_name_with_controls_on_windows", .args = {"a\r\nFile: b\x1B[2J\t.txt"},
     .shows = "Cannot open \"a??File: b?[2J?.txt\": Invalid argument\r\n", .status = 1,
     .on = programs::windows_only},
    {.name = "missing_shift_jis_name_with_a_newline", .args = {"\x93\xFA\n.txt"},
     .shows = "Cannot open \"\x93\xFA?.txt\": No such file or directory\r\n", .status = 1,
     .on = programs::linux_only},
    // Into a pipe the whole output is code page 932, the file line
    // included: it converts to UTF-8 in one piece.
    {.name = "a_japanese_name_and_its_dump_read_back_through_iconv",
     .files = {file("\u65E5\u672C\u8A9E.txt", "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\r\nOK\r\n")},
     .how = launch::sh, .args = {"\"$@\" \u65E5\u672C\u8A9E.txt | iconv -f CP932 -t UTF-8"},
     .shows = "\r\nFile: \u65E5\u672C\u8A9E.txt\r\n\r\n"
              " ********* 16\u9032\u8868\u793A **************   *** \u30C7\u30FC\u30BF ***\r\n\r\n"
              " 93 FA 96 7B 8C EA 82 CC 0A" + spaces(11) + "\u65E5\u672C\u8A9E\u306E\r\n" +
              " 4F 4B 0A" + spaces(29) + "OK\r\n",
     .on = programs::linux_only},
};
E2E_TABLE(names, NAMES);

// A dump whose output is its own input would read what it writes until the
// disk is full, or overwrite what it has still to read: it reads nothing and
// writes nothing there, so that the file is byte for byte what it was, and
// the line that says so goes to standard error. Output to another object is
// a dump as ever, whatever its size or inode number. g.txt is another file
// of f.txt's size.
const std::string OTHER = "xy\r\nz\r\n";
const std::vector<path_entry> F_AND_G = {file("f.txt", ROAD), file("g.txt", OTHER)};
const std::string REFUSED = "Cannot open \"f.txt\": Input file is the output file\r\n";
const std::string F_DUMP = heading("f.txt") + ROAD_DUMP;
// Two fresh tmpfs mounts whose first files share an inode number, as root.
const std::string TWO_MOUNTS =
    "{ mkdir m1 m2 && mount -t tmpfs none m1 && mount -t tmpfs none m2 && "
    "printf 'AB\\r\\nC\\r\\n' > m1/a && printf 'xy\\r\\nz\\r\\n' > m2/b && "
    "[ $(stat -c %i m1/a) = $(stat -c %i m2/b) ]; } 2>/dev/null || "
    "{ umount -l m1 m2; exit 77; } 2>/dev/null; ";
const std::vector<e2e_case> SELF_OUTPUT = {
    {.name = "appended_to_its_input", .files = F_AND_G, .how = launch::sh,
     .args = {"\"$@\" f.txt >> f.txt"}, .err = REFUSED, .status = 1,
     .after = {file("f.txt", ROAD), file("g.txt", OTHER)}, .on = programs::linux_only},
    {.name = "read_and_written_on_its_input", .files = F_AND_G, .how = launch::sh,
     .args = {"\"$@\" f.txt 1<> f.txt"}, .err = REFUSED, .status = 1,
     .after = {file("f.txt", ROAD)}, .on = programs::linux_only},
    // The shell has emptied it before the run: nothing is added.
    {.name = "written_over_its_input", .files = F_AND_G, .how = launch::sh,
     .args = {"\"$@\" f.txt > f.txt"}, .err = REFUSED, .status = 1,
     .after = {file("f.txt", "")}, .on = programs::linux_only},
    // Standard error into the file as well: the line goes nowhere.
    {.name = "appended_to_its_input_with_standard_error", .files = F_AND_G, .how = launch::sh,
     .args = {"\"$@\" f.txt >> f.txt 2>&1"}, .status = 1, .after = {file("f.txt", ROAD)},
     .on = programs::linux_only},
    {.name = "appended_to_another_file", .files = F_AND_G, .how = launch::sh,
     .args = {"\"$@\" f.txt >> g.txt"},
     .after = {file("f.txt", ROAD), file("g.txt", OTHER + F_DUMP)},
     .on = programs::linux_only},
    // Standard error is the input, and output fails: the line that says so
    // goes nowhere.
    {.name = "standard_error_is_the_input_and_output_fails", .files = F_AND_G, .how = launch::sh,
     .args = {"\"$@\" f.txt 2>> f.txt > /dev/full"}, .status = 1, .after = {file("f.txt", ROAD)},
     .on = programs::linux_only},
    {.name = "standard_error_is_the_input_and_output_closed", .files = F_AND_G, .how = launch::sh,
     .args = {"\"$@\" f.txt >&- 2<> f.txt"}, .status = 1, .after = {file("f.txt", ROAD)},
     .on = programs::linux_only},
    {.name = "standard_input_appended_to", .files = F_AND_G, .how = launch::sh,
     .args = {"\"$@\" /dev/stdin < f.txt >> f.txt"},
     .err = "Cannot open \"/dev/stdin\": Input file is the output file\r\n", .status = 1,
     .after = {file("f.txt", ROAD)}, .on = programs::linux_only},
    {.name = "a_pipe_into_another_file", .files = F_AND_G, .input = {{ROAD, ""}},
     .how = launch::sh, .args = {"\"$@\" /dev/stdin >> g.txt"},
     .after = {file("g.txt", OTHER + heading("/dev/stdin") + ROAD_DUMP)},
     .on = programs::linux_only},
    // Its own pipe: read, it would never end.
    {.name = "its_own_pipe", .files = F_AND_G, .how = launch::sh,
     .args = {"(\"$@\" /dev/stdout; echo $? > st) | cat >> g.txt; exit $(cat st)"},
     .err = "Cannot open \"/dev/stdout\": Input file is the output file\r\n", .status = 1,
     .after = {file("g.txt", OTHER)}, .on = programs::linux_only},
    // A character device that is both reads nothing: an ordinary dump.
    {.name = "a_device_that_is_both", .how = launch::sh, .args = {"\"$@\" /dev/null > /dev/null"},
     .on = programs::linux_only},
    // sjdump /dev/stdin typed at a terminal: standard input and output are
    // the one terminal, a character device, and the dump is an ordinary one,
    // in the locale's character set. script(1) gives the terminal; what is
    // typed ends with ^D.
    {.name = "a_terminal_that_is_input_and_output", .env = {"LC_ALL=C.UTF-8", "NO_COLOR=1"},
     .how = launch::sh,
     .args = {"printf 'hi\\n\\004' | script -qec \"'$1' /dev/stdin\" /dev/null"},
     .shows = "hi\r\n" + text_heading("/dev/stdin", "UTF-8") + " 68 69 0A" + spaces(29) +
              "hi\r\n",
     .match = compare::screen, .on = programs::linux_only},
    // cmd's own redirections. (Under Wine, a Unix shell's redirection names
    // no volume and takes no lock, so the program can't tell it from
    // another file: only its dump into another file is here; see the
    // README.)
    {.name = "cmd_appended_to_its_input", .files = F_AND_G, .how = launch::cmd,
     .args = {"f.txt >> f.txt"}, .err = REFUSED, .status = 1,
     .after = {file("f.txt", ROAD), file("g.txt", OTHER)}, .on = programs::windows_only},
    {.name = "cmd_written_over_its_input", .files = F_AND_G, .how = launch::cmd,
     .args = {"f.txt > f.txt"}, .err = REFUSED, .status = 1, .after = {file("f.txt", "")},
     .on = programs::windows_only},
    {.name = "cmd_appended_to_its_input_with_standard_error", .files = F_AND_G, .how = launch::cmd,
     .args = {"f.txt >> f.txt 2>&1"}, .status = 1, .after = {file("f.txt", ROAD)},
     .on = programs::windows_only},
    {.name = "cmd_appended_to_another_file", .files = F_AND_G, .how = launch::cmd,
     .args = {"f.txt >> g.txt"}, .after = {file("f.txt", ROAD), file("g.txt", OTHER + F_DUMP)},
     .on = programs::windows_only},
    // A device read into a file: an ordinary dump.
    {.name = "cmd_device_into_a_file", .files = F_AND_G, .how = launch::cmd,
     .args = {"NUL >> g.txt"}, .after = {file("g.txt", OTHER + heading("NUL"))},
     .on = programs::windows_only},
    {.name = "unix_shell_appended_to_another_file", .files = F_AND_G, .how = launch::sh,
     .args = {"\"$@\" f.txt >> g.txt"},
     .after = {file("f.txt", ROAD), file("g.txt", OTHER + F_DUMP)},
     .on = programs::windows_only},
    // A Unix shell's redirection into the input: its handle names no volume,
    // so the identities prove nothing, and the lock that is asked then is
    // not kept out by the other handle, which takes none. The program can't
    // tell it from another file, and dumps.
    {.name = "unix_shell_appended_to_its_input", .files = F_AND_G, .how = launch::sh,
     .args = {"\"$@\" f.txt >> f.txt"}, .after = {file("f.txt", ROAD + F_DUMP)},
     .on = programs::windows_only},
    // Two files on two file systems can share an inode number: they are two
    // files, and the dump goes ahead. The same name on one of them is one
    // file.
    {.name = "one_inode_number_on_two_file_systems", .how = launch::sh,
     .args = {TWO_MOUNTS + "\"$@\" m1/a >> m2/b; s=$?; cat m2/b; umount -l m1 m2; exit $s"},
     .shows = OTHER + heading("m1/a") + ROAD_DUMP},
    {.name = "one_inode_number_on_two_file_systems_with_cmd", .how = launch::sh,
     .args = {TWO_MOUNTS + "\"$1\" cmd /c \"$WINDOWS_PROGRAM m1\\a >> m2\\b\"; s=$?; cat m2/b; "
              "umount -l m1 m2; exit $s"},
     .shows = OTHER + heading("m1\\a") + ROAD_DUMP, .on = programs::windows_only},
    {.name = "one_file_on_a_mount", .how = launch::sh,
     .args = {TWO_MOUNTS + "\"$@\" m1/a >> m1/a; s=$?; cat m1/a; umount -l m1 m2; exit $s"},
     .shows = ROAD, .err = "Cannot open \"m1/a\": Input file is the output file\r\n", .status = 1,
     .on = programs::linux_only},
    {.name = "one_file_on_a_mount_with_cmd", .how = launch::sh,
     .args = {TWO_MOUNTS + "\"$1\" cmd /c \"$WINDOWS_PROGRAM m1\\a >> m1\\a\"; s=$?; cat m1/a; "
              "umount -l m1 m2; exit $s"},
     .shows = ROAD, .err = "Cannot open \"m1\\a\": Input file is the output file\r\n",
     .status = 1, .on = programs::windows_only},
};
E2E_TABLE(self_output, SELF_OUTPUT);

// On a terminal that shows UTF-8, or whose locale says nothing (none, C, or
// one not installed), the dump reads as text; with SJDUMP_VIEW=bytes, or
// into a pipe, it is the bytes; SJDUMP_VIEW=text gives the view anywhere. A
// message follows the same rule, on standard error by its own facts.
const std::string MEMO_VIEWED = text_heading("memo.txt", "Shift-JIS") + MEMO_VIEW;
const std::string MEMO_DUMPED = heading("memo.txt") + MEMO_BYTES;
const std::string MISSING_VIEWED = "Cannot open \"\u7121.txt\": No such file or directory\r\n";
const std::vector<path_entry> MEMO_FILE = {file("memo.txt", MEMO)};
const std::vector<e2e_case> VIEW_CHOICE = {
    {.name = "japanese_locale", .files = MEMO_FILE, .env = {"LC_ALL=ja_JP.UTF-8", "NO_COLOR=1"},
     .out = stdout_to::terminal, .args = {"memo.txt"}, .shows = MEMO_VIEWED,
     .on = programs::linux_only},
    {.name = "c_utf8_locale", .files = MEMO_FILE, .env = {"LC_ALL=C.UTF-8", "NO_COLOR=1"},
     .out = stdout_to::terminal, .args = {"memo.txt"}, .shows = MEMO_VIEWED,
     .on = programs::linux_only},
    {.name = "lang_alone", .files = MEMO_FILE,
     .env = {"LC_ALL", "LC_CTYPE", "LANG=C.UTF-8", "NO_COLOR=1"}, .out = stdout_to::terminal,
     .args = {"memo.txt"}, .shows = MEMO_VIEWED, .on = programs::linux_only},
    // No locale, the C locale, or one that is not installed: taken as
    // UTF-8, so that nothing of a file acts on the terminal.
    {.name = "c_locale", .files = MEMO_FILE, .env = {"LC_ALL=C", "NO_COLOR=1"},
     .out = stdout_to::terminal, .args = {"memo.txt"}, .shows = MEMO_VIEWED,
     .on = programs::linux_only},
    {.name = "no_locale", .files = MEMO_FILE, .env = {"LC_ALL", "LC_CTYPE", "LANG", "NO_COLOR=1"},
     .out = stdout_to::terminal, .args = {"memo.txt"}, .shows = MEMO_VIEWED,
     .on = programs::linux_only},
    {.name = "locale_not_installed", .files = MEMO_FILE,
     .env = {"LC_ALL", "LC_CTYPE", "LANG=xx_YY.UTF-8", "NO_COLOR=1"}, .out = stdout_to::terminal,
     .args = {"memo.txt"}, .shows = MEMO_VIEWED, .on = programs::linux_only},
    {.name = "posix_locale", .files = MEMO_FILE,
     .env = {"LC_ALL", "LC_CTYPE=POSIX", "LANG", "NO_COLOR=1"}, .out = stdout_to::terminal,
     .args = {"memo.txt"}, .shows = MEMO_VIEWED, .on = programs::linux_only},
    {.name = "bytes_asked_on_a_terminal", .files = MEMO_FILE,
     .env = {"LC_ALL=C.UTF-8", "SJDUMP_VIEW=bytes"}, .out = stdout_to::terminal,
     .args = {"memo.txt"}, .shows = MEMO_DUMPED, .on = programs::linux_only},
    {.name = "pipe", .files = MEMO_FILE, .env = {"LC_ALL=C.UTF-8"}, .args = {"memo.txt"},
     .shows = MEMO_DUMPED},
    {.name = "view_asked_in_capitals", .files = MEMO_FILE,
     .env = {"LC_ALL=C.UTF-8", "SJDUMP_VIEW=TEXT", "NO_COLOR=1"}, .args = {"memo.txt"},
     .shows = MEMO_VIEWED, .on = programs::linux_only},
    {.name = "view_asked_into_a_pipe", .files = MEMO_FILE,
     .env = {"LC_ALL=C", "SJDUMP_VIEW=text", "NO_COLOR=1"}, .args = {"memo.txt"},
     .shows = MEMO_VIEWED},
    {.name = "utf8_file_on_a_terminal", .files = {file("\u65E5\u8A18.txt", NOTE)},
     .env = {"LC_ALL=C.UTF-8", "NO_COLOR=1"}, .out = stdout_to::terminal,
     .args = {"\u65E5\u8A18.txt"}, .shows = text_heading("\u65E5\u8A18.txt", "UTF-8") + NOTE_VIEW,
     .on = programs::linux_only},
    {.name = "message_on_a_terminal", .env = {"LC_ALL=C.UTF-8"}, .out = stdout_to::terminal,
     .args = {"\u7121.txt"}, .shows = MISSING_VIEWED, .status = 1, .on = programs::linux_only},
    // The reason stays in English, as the rest of the line (and the .exe's)
    // is: the locale is asked for its characters alone.
    {.name = "message_in_the_japanese_locale", .env = {"LC_ALL=ja_JP.UTF-8"},
     .out = stdout_to::terminal, .args = {"\u7121.txt"}, .shows = MISSING_VIEWED, .status = 1,
     .on = programs::linux_only},
    {.name = "message_into_a_pipe", .env = {"LC_ALL=C.UTF-8"}, .args = {"\u7121.txt"},
     .shows = "Cannot open \"\x96\xB3.txt\": No such file or directory\r\n", .status = 1},
    // A name that is not UTF-8 is read as code page 932; a control byte is
    // '?' as ever.
    {.name = "name_not_utf8_in_the_view", .files = {file("\x93\xFA\x0A.txt", "")},
     .env = {"LC_ALL=C.UTF-8", "NO_COLOR=1"}, .out = stdout_to::terminal,
     .args = {"\x93\xFA\x0A.txt"}, .shows = text_heading("\u65E5?.txt", "Shift-JIS"),
     .on = programs::linux_only},
    // sjdump 無.txt >> 無.txt with standard error on a terminal that shows
    // UTF-8, standard output the file: the refusal names the file in
    // characters, by standard error's own facts. script(1) gives the
    // terminal; the .exe's console is Wine's on that terminal, and the
    // redirection cmd's.
    {.name = "standard_error_on_a_terminal", .files = {file("\u7121.txt", ROAD)},
     .env = {"LC_ALL=C.UTF-8"}, .how = launch::sh,
     .args = {"printf '\"%s\" \u7121.txt >> \u7121.txt\\n' \"$1\" > run.sh; "
              "script -qec 'sh run.sh' /dev/null"},
     .shows = "Cannot open \"\u7121.txt\": Input file is the output file\n",
     .match = compare::screen,
     .status = 1, .after = {file("\u7121.txt", ROAD)}, .on = programs::linux_only},
    {.name = "standard_error_on_a_terminal_with_cmd", .files = {file("\u7121.txt", ROAD)},
     .how = launch::sh,
     .args = {"printf '\"%s\" cmd /c \"%s \u7121.txt >> \u7121.txt\"\\n' \"$1\" "
              "\"$WINDOWS_PROGRAM\" > run.sh; script -qec 'sh run.sh' /dev/null"},
     .shows = "Cannot open \"\u7121.txt\": Input file is the output file\n",
     .match = compare::screen,
     .status = 1, .after = {file("\u7121.txt", ROAD)}, .on = programs::windows_only},
    {.name = "standard_error_into_a_file_asked_for_the_view", .env = {"SJDUMP_VIEW=text"},
     .out = stdout_to::closed, .args = {"\u7121.txt"},
     .err = "Cannot open \"\u7121.txt\": No such file or directory\r\n"
            "Cannot write: Bad file descriptor\r\n",
     .status = 1, .on = programs::linux_only},
    {.name = "standard_error_into_a_file", .out = stdout_to::closed, .args = {"\u7121.txt"},
     .err = "Cannot open \"\x96\xB3.txt\": No such file or directory\r\n"
            "Cannot write: Bad file descriptor\r\n",
     .status = 1, .on = programs::linux_only},
    // The .exe on a console shows the same view, through WriteConsoleW,
    // whatever the console's code page: Wine's console writes it to the
    // terminal in the locale's encoding, UTF-8 here, on code page 437 (C)
    // and 932 (Japanese). Redirected, it writes the bytes, or the view's
    // UTF-8 when asked.
    {.name = "windows_console_on_code_page_437", .files = MEMO_FILE, .env = {"LC_ALL=C.UTF-8"},
     .out = stdout_to::terminal, .args = {"memo.txt"}, .shows = MEMO_VIEWED,
     .match = compare::screen, .on = programs::windows_only},
    {.name = "windows_console_on_code_page_932", .files = MEMO_FILE,
     .env = {"LC_ALL=ja_JP.UTF-8"}, .out = stdout_to::terminal, .args = {"memo.txt"},
     .shows = MEMO_VIEWED, .match = compare::screen, .on = programs::windows_only},
    // MSYS2's, Git Bash's and Cygwin's terminals are pipes to the .exe,
    // known by their names: the view goes there as UTF-8; any other pipe
    // gets the bytes.
    {.name = "msys2_terminal_pipe", .files = MEMO_FILE, .env = {"NO_COLOR=1"},
     .args = {"memo.txt"}, .shows = MEMO_VIEWED, .on = programs::windows_only,
     .msys_terminal_pipe = true},
};
E2E_TABLE(view_choice, VIEW_CHOICE);

// What the view shows: each character whole on the line of its last byte;
// what the end of the file or a line's LF cuts as one U+FFFD; the encoding
// found by the evidence of the first block (read on past an ASCII start in a
// file), or chosen with SJDUMP_ENCODING.
const std::vector<std::string> VIEW = {"SJDUMP_VIEW=text", "NO_COLOR=1"};
const std::string A_LINES = [] {
    std::string lines;
    for (int i = 0; i < 4; ++i) lines += " 61 61 61 61 61 61 61 61 61 61 61 61 aaaaaaaaaaaa\r\n";
    return lines;
}();
const std::string ASCII_FIRST = std::string(70000, 'a') + "\n\xE6\x97\xA5\n";
const std::vector<e2e_case> VIEW_TEXT = {
    // A character that the end of the file cuts at the edge of a full last
    // line is one U+FFFD, as at the end of any last line.
    {.name = "cut_by_the_end", .files = {file("cut.txt", "ABCDEFGHIJK\x93")}, .env = VIEW,
     .args = {"cut.txt"},
     .shows = text_heading("cut.txt", "Shift-JIS") +
              " 41 42 43 44 45 46 47 48 49 4A 4B 93 ABCDEFGHIJK\uFFFD\r\n"},
    {.name = "utf8_cut_by_the_end", .files = {file("cut8.txt", "\xEF\xBB\xBF" "ABCDEFG\xE6\x97")},
     .env = VIEW, .args = {"cut8.txt"},
     .shows = text_heading("cut8.txt", "UTF-8") +
              " EF BB BF 41 42 43 44 45 46 47 E6 97 ABCDEFG\uFFFD\r\n"},
    // A character that a last line cuts is read from that line alone, never
    // with bytes that the line before left behind it.
    {.name = "cut_in_a_last_line",
     .files = {file("tail8.txt", "\xEF\xBB\xBF\n\u3042\u3044\u3046\nab\xE3\x81")}, .env = VIEW,
     .args = {"tail8.txt"},
     .shows = text_heading("tail8.txt", "UTF-8") + " EF BB BF 0A" + spaces(26) + "\r\n" +
              " E3 81 82 E3 81 84 E3 81 86 0A" + spaces(8) + "\u3042\u3044\u3046\r\n" +
              " 61 62 E3 81" + spaces(25) + "ab\uFFFD\r\n"},
    // A line of ASCII alone still ends the character that the line before
    // began: 95 5C is one kanji.
    {.name = "carried_into_an_ascii_line",
     .files = {file("carried.txt", "ABCDEFGHIJK\x95\\ABC\r\n")},
     .env = VIEW, .args = {"carried.txt"},
     .shows = text_heading("carried.txt", "Shift-JIS") +
              " 41 42 43 44 45 46 47 48 49 4A 4B 95 ABCDEFGHIJK \r\n" + " 5C 41 42 43 0A" +
              spaces(23) + "\u8868ABC\r\n"},
    // 0x80 is no character, though no byte of its line is above it.
    {.name = "byte_80", .files = {file("80.txt", "\x80")}, .env = VIEW, .args = {"80.txt"},
     .shows = text_heading("80.txt", "Shift-JIS") + " 80" + spaces(34) + "\uFFFD\r\n"},
    // A line closed by its LF as its 12th byte is not full: its lead byte is
    // no character, and the next line starts afresh.
    {.name = "lead_before_the_lf_of_a_line_of_12",
     .files = {file("lead_lf.txt", "ABCDEFGHIJ\x93\n\xFA\x96\x7B")},
     .env = VIEW, .args = {"lead_lf.txt"},
     .shows = text_heading("lead_lf.txt", "Shift-JIS") +
              " 41 42 43 44 45 46 47 48 49 4A 93 0A  ABCDEFGHIJ\uFFFD\r\n" + " FA 96 7B" +
              spaces(28) + "\u5759{\r\n"},
    // A lead byte whose trail never comes shows its U+FFFD on its own line.
    {.name = "lead_at_the_edge_before_an_lf", .files = {file("lead.txt", "AAAAAAAAAAA\x81\n")},
     .env = VIEW, .args = {"lead.txt"},
     .shows = text_heading("lead.txt", "Shift-JIS") + " 41 41 41 41 41 41 41 41 41 41 41 81 " +
              "AAAAAAAAAAA\uFFFD\r\n 0A" + spaces(35) + "\r\n"},
    // A read error fails the view's run as it fails the bytes'.
    {.name = "read_error", .env = VIEW, .args = {"/proc/self/mem"},
     .shows = text_heading("/proc/self/mem", "Shift-JIS") +
              "Cannot read \"/proc/self/mem\": Input/output error\r\n",
     .status = 1, .on = programs::linux_only},
    {.name = "half_width_kana_without_a_line_end", .files = {file("te.txt", "\xC3\xBD\xC4")},
     .env = VIEW, .args = {"te.txt"},
     .shows = text_heading("te.txt", "Shift-JIS") + " C3 BD C4" + spaces(28) +
              "\uFF83\uFF7D\uFF84\r\n"},
    {.name = "a_file_ascii_first_is_read_on", .files = {file("late.txt", ASCII_FIRST)},
     .env = VIEW, .args = {"late.txt"}, .shows = text_heading("late.txt", "UTF-8"),
     .match = compare::prefix},
    // The read-on stops at 16 MiB: bytes beyond ASCII after that are not
    // read to decide.
    {.name = "a_file_ascii_past_the_read_on_is_shift_jis", .env = VIEW, .how = launch::sh,
     .args = {"head -c 16777216 /dev/zero | tr '\\0' a > big.txt && printf '\\346\\227\\245\\n' "
              ">> big.txt && { \"$@\" big.txt; echo \" $?\"; } | head -c 200"},
     .shows = (text_heading("big.txt", "Shift-JIS") + A_LINES).substr(0, 200),
     .on = programs::linux_only},
    {.name = "a_file_ascii_up_to_the_read_on_limit", .env = VIEW, .how = launch::sh,
     .args = {"head -c 16711680 /dev/zero | tr '\\0' a > big.txt && printf '\\346\\227\\245\\n' "
              ">> big.txt && { \"$@\" big.txt; echo \" $?\"; } | head -c 200"},
     .shows = (text_heading("big.txt", "UTF-8") + A_LINES).substr(0, 200),
     .on = programs::linux_only},
    {.name = "a_pipe_ascii_first_is_shift_jis", .env = VIEW, .input = {{ASCII_FIRST, ""}},
     .args = {"/dev/stdin"}, .shows = text_heading("/dev/stdin", "Shift-JIS"),
     .match = compare::prefix, .on = programs::linux_only},
    // The first block is read whole, even from a pipe that writes it in
    // pieces.
    {.name = "a_pipe_in_pieces", .env = VIEW, .input = {{"ABC\n", ""}, {"\xE3\x81\x82\n", ""}},
     .args = {"/dev/stdin"},
     .shows = text_heading("/dev/stdin", "UTF-8") + " 41 42 43 0A" + spaces(26) + "ABC\r\n" +
              " E3 81 82 0A" + spaces(26) + "\u3042\r\n",
     .on = programs::linux_only},
    {.name = "encoding_name_not_known", .files = {file("nihon.txt", "\u65E5\u672C\n")},
     .env = {"SJDUMP_VIEW=text", "NO_COLOR=1", "SJDUMP_ENCODING=Shift-JIS-2004"},
     .args = {"nihon.txt"},
     .shows = text_heading("nihon.txt", "UTF-8") + " E6 97 A5 E6 9C AC 0A" + spaces(17) +
              "\u65E5\u672C\r\n",
     .err = "SJDUMP_ENCODING ignored: it takes Shift_JIS, shift-jis, SJIS, cp932, ms932, "
            "windows-31j, csshiftjis, ms_kanji, x-sjis, UTF-8, utf8, unicode-1-1-utf-8, "
            "unicode11utf8, unicode20utf8 or x-unicode20utf8\r\n"},
    {.name = "shift_jis_chosen", .files = {file("nihon.txt", "\u65E5\u672C\n")},
     .env = {"SJDUMP_VIEW=text", "NO_COLOR=1", "SJDUMP_ENCODING=SHIFT-jis"},
     .args = {"nihon.txt"},
     .shows = text_heading("nihon.txt", "Shift-JIS") + " E6 97 A5 E6 9C AC 0A" + spaces(17) +
              "\u8B4C\uFF65\u8B5B\uFF6C\r\n"},
    {.name = "utf8_chosen", .files = {file("te.txt", "\xC3\xBD\xC4")},
     .env = {"SJDUMP_VIEW=text", "NO_COLOR=1", "SJDUMP_ENCODING=utf8"}, .args = {"te.txt"},
     .shows = text_heading("te.txt", "UTF-8") + " C3 BD C4" + spaces(28) + "\u00FD\uFFFD\r\n"},
    {.name = "byte_order_mark_past_an_ascii_first_line",
     .files = {file("bom2.txt", "ABCDEFGHIJKL\xEF\xBB\xBF\xE3\x81\x82\n")}, .env = VIEW,
     .args = {"bom2.txt"},
     .shows = text_heading("bom2.txt", "UTF-8") +
              " 41 42 43 44 45 46 47 48 49 4A 4B 4C ABCDEFGHIJKL\r\n" + " EF BB BF E3 81 82 0A" +
              spaces(17) + "\u25CC\u3042\r\n"},
    {.name = "name_with_c1_and_rlo", .env = VIEW, .args = {"c1\u009B31mred\u202E.txt"},
     .shows = "Cannot open \"c1?31mred?.txt\": No such file or directory\r\n", .status = 1},
    // Nothing in a file acts on the terminal: no byte below 0x20 but CR and
    // LF comes from it, a right-to-left override shows as a mark and the
    // text in the file's order.
    {.name = "controls_on_a_terminal", .files = {file("evil.txt", EVIL)},
     .env = {"LC_ALL=C.UTF-8", "NO_COLOR=1"}, .out = stdout_to::terminal, .args = {"evil.txt"},
     .shows = text_heading("evil.txt", "Shift-JIS") + EVIL_VIEW, .on = programs::linux_only},
    {.name = "right_to_left_override_on_a_terminal",
     .files = {file("rlo.txt", "\xEF\xBB\xBF" "abc\u202E" "def\u202C\r\n")},
     .env = {"LC_ALL=C.UTF-8", "NO_COLOR=1"}, .out = stdout_to::terminal, .args = {"rlo.txt"},
     .shows = text_heading("rlo.txt", "UTF-8") +
              " EF BB BF 61 62 63 E2 80 AE 64 65 66 abc\u25CCdef\r\n"
              " E2 80 AC 0A" + spaces(26) + "\u25CC\r\n",
     .on = programs::linux_only},
};
E2E_TABLE(view_text, VIEW_TEXT);

// Colour on a terminal: the bytes that are no character red, the controls
// cyan, never left open at a line's end; NO_COLOR, TERM=dumb and
// SJDUMP_COLOR=never turn it off, SJDUMP_COLOR=always turns it on into a
// pipe, for less -R; the bytes run has none.
const std::string BAD = "A\x80\x82\xA0\tB\r\n";
const std::vector<path_entry> BAD_FILE = {file("bad.txt", BAD)};
const std::string BAD_PLAIN = text_heading("bad.txt", "Shift-JIS") + " 41 80 82 A0 09 42 0A" +
                              spaces(17) + "A\uFFFD\u3042\u2409B\r\n";
const std::string BAD_COLOURED = text_heading("bad.txt", "Shift-JIS") + " 41 " + red("80") +
                                 " 82 A0 " + cyan("09") + " 42 0A" + spaces(17) + "A" +
                                 red("\uFFFD") + "\u3042" + cyan("\u2409") + "B\r\n";
const std::vector<e2e_case> VIEW_COLOUR = {
    {.name = "plain_with_no_color", .files = BAD_FILE, .env = {"LC_ALL=C.UTF-8", "NO_COLOR=1"},
     .out = stdout_to::terminal, .args = {"bad.txt"}, .shows = BAD_PLAIN,
     .on = programs::linux_only},
    {.name = "coloured", .files = BAD_FILE, .env = {"LC_ALL=C.UTF-8"}, .out = stdout_to::terminal,
     .args = {"bad.txt"}, .shows = BAD_COLOURED, .on = programs::linux_only},
    {.name = "coloured_with_an_empty_no_color", .files = BAD_FILE,
     .env = {"LC_ALL=C.UTF-8", "NO_COLOR="}, .out = stdout_to::terminal, .args = {"bad.txt"},
     .shows = BAD_COLOURED, .on = programs::linux_only},
    {.name = "plain_on_a_dumb_terminal", .files = BAD_FILE, .env = {"LC_ALL=C.UTF-8", "TERM=dumb"},
     .out = stdout_to::terminal, .args = {"bad.txt"}, .shows = BAD_PLAIN,
     .on = programs::linux_only},
    {.name = "plain_when_never", .files = BAD_FILE,
     .env = {"LC_ALL=C.UTF-8", "SJDUMP_COLOR=never"}, .out = stdout_to::terminal,
     .args = {"bad.txt"}, .shows = BAD_PLAIN, .on = programs::linux_only},
    {.name = "plain_into_a_pipe", .files = BAD_FILE, .env = {"SJDUMP_VIEW=text"},
     .args = {"bad.txt"}, .shows = BAD_PLAIN},
    {.name = "coloured_into_a_pipe_when_always", .files = BAD_FILE,
     .env = {"SJDUMP_VIEW=text", "SJDUMP_COLOR=always", "NO_COLOR=1"}, .args = {"bad.txt"},
     .shows = BAD_COLOURED},
    {.name = "never_in_the_bytes", .files = BAD_FILE,
     .env = {"LC_ALL=C.UTF-8", "SJDUMP_VIEW=bytes", "SJDUMP_COLOR=always"},
     .out = stdout_to::terminal, .args = {"bad.txt"},
     .shows = heading("bad.txt") + " 41 80 82 A0 09 42 0A" + spaces(17) + "A\x80\x82\xA0\tB\r\n",
     .on = programs::linux_only},
    {.name = "controls_coloured", .files = {file("evil.txt", EVIL)}, .env = {"LC_ALL=C.UTF-8"},
     .out = stdout_to::terminal, .args = {"evil.txt"},
     .shows = text_heading("evil.txt", "Shift-JIS") + EVIL_COLOURED, .on = programs::linux_only},
    // The .exe on Wine's console: no byte of the file reaches the terminal
    // as a control, each shows as its mark; in colour the console's own
    // attributes mark the cells and the marks, and are set back before each
    // line's end.
    {.name = "windows_console_controls", .files = {file("evil.txt", EVIL)},
     .env = {"LC_ALL=C.UTF-8", "NO_COLOR=1"}, .out = stdout_to::terminal, .args = {"evil.txt"},
     .shows = text_heading("evil.txt", "Shift-JIS") + EVIL_VIEW, .match = compare::screen,
     .on = programs::windows_only},
    {.name = "windows_console_controls_coloured", .files = {file("evil.txt", EVIL)},
     .env = {"LC_ALL=C.UTF-8"}, .out = stdout_to::terminal, .args = {"evil.txt"},
     .shows = text_heading("evil.txt", "Shift-JIS") + EVIL_COLOURED, .match = compare::screen,
     .on = programs::windows_only},
};
E2E_TABLE(view_colour, VIEW_COLOUR);

// The variables' values as people spell them: each label of the two
// encodings, in any case, with spaces around; SJDUMP_VIEW and SJDUMP_COLOR
// in any case. Any other value: a line on standard error that names the
// variable and its values, and the run as if it were unset.
const std::string NIHON = "\u65E5\u672C\n";
const std::string NIHON_AS_SHIFT_JIS = text_heading("nihon.txt", "Shift-JIS") +
                                       " E6 97 A5 E6 9C AC 0A" + spaces(17) +
                                       "\u8B4C\uFF65\u8B5B\uFF6C\r\n";
const std::string TE = "\xC3\xBD\xC4";
const std::string TE_AS_UTF8 =
    text_heading("te.txt", "UTF-8") + " C3 BD C4" + spaces(28) + "\u00FD\uFFFD\r\n";
const std::string ENCODING_IGNORED =
    "SJDUMP_ENCODING ignored: it takes Shift_JIS, shift-jis, SJIS, cp932, ms932, windows-31j, "
    "csshiftjis, ms_kanji, x-sjis, UTF-8, utf8, unicode-1-1-utf-8, unicode11utf8, unicode20utf8 "
    "or x-unicode20utf8\r\n";
const std::vector<e2e_case> VARIABLE_VALUES = [] {
    std::vector<e2e_case> cases;
    struct label {
        const char *name, *value;
    };
    const label shift_jis[] = {
        {"csshiftjis", "csshiftjis"},   {"ms932", "ms932"},
        {"ms_kanji", "ms_kanji"},       {"shift_hyphen_jis", "shift-jis"},
        {"shift_jis", "shift_jis"},     {"sjis", "sjis"},
        {"windows_31j", "windows-31j"}, {"x_sjis", "x-sjis"},
        {"cp932", "cp932"},             {"shift_jis_in_capitals", "Shift_JIS"},
        {"sjis_in_capitals", "SJIS"},   {"cp932_with_spaces", " CP932 "},
        {"shiftjis", "shiftjis"},
    };
    const label utf8[] = {
        {"unicode_1_1_utf_8", "unicode-1-1-utf-8"},
        {"unicode11utf8", "unicode11utf8"},
        {"unicode20utf8", "unicode20utf8"},
        {"utf_8", "utf-8"},
        {"utf8", "utf8"},
        {"x_unicode20utf8", "x-unicode20utf8"},
        {"utf_8_in_capitals", "UTF-8"},
        {"utf8_with_tab_and_space", "\tUtf8 "},
    };
    for (const label& l : shift_jis) {
        cases.push_back({.name = l.name, .files = {file("nihon.txt", NIHON)},
                         .env = {"SJDUMP_VIEW=text", "NO_COLOR=1",
                                 std::string("SJDUMP_ENCODING=") + l.value},
                         .args = {"nihon.txt"}, .shows = NIHON_AS_SHIFT_JIS});
    }
    for (const label& l : utf8) {
        cases.push_back({.name = l.name, .files = {file("te.txt", TE)},
                         .env = {"SJDUMP_VIEW=text", "NO_COLOR=1",
                                 std::string("SJDUMP_ENCODING=") + l.value},
                         .args = {"te.txt"}, .shows = TE_AS_UTF8});
    }
    std::vector<e2e_case> others = {
        {.name = "encoding_unknown", .files = {file("te.txt", TE)},
         .env = {"SJDUMP_VIEW=text", "NO_COLOR=1", "SJDUMP_ENCODING=latin1"}, .args = {"te.txt"},
         .shows = text_heading("te.txt", "Shift-JIS") + " C3 BD C4" + spaces(28) +
                  "\uFF83\uFF7D\uFF84\r\n",
         .err = ENCODING_IGNORED},
        {.name = "encoding_empty", .files = {file("te.txt", TE)},
         .env = {"SJDUMP_VIEW=text", "NO_COLOR=1", "SJDUMP_ENCODING="}, .args = {"te.txt"},
         .shows = text_heading("te.txt", "Shift-JIS") + " C3 BD C4" + spaces(28) +
                  "\uFF83\uFF7D\uFF84\r\n"},
        {.name = "view_text_in_capitals", .files = BAD_FILE, .env = {"SJDUMP_VIEW= TEXT "},
         .args = {"bad.txt"}, .shows = BAD_PLAIN},
        {.name = "view_bytes_in_capitals", .files = BAD_FILE,
         .env = {"LC_ALL=C.UTF-8", "SJDUMP_VIEW=Bytes"}, .out = stdout_to::terminal,
         .args = {"bad.txt"}, .shows = heading("bad.txt") + " 41 80 82 A0 09 42 0A" + spaces(17) +
                                       "A\x80\x82\xA0\tB\r\n",
         .on = programs::linux_only},
        {.name = "view_unknown", .files = BAD_FILE, .env = {"SJDUMP_VIEW=txt"},
         .args = {"bad.txt"},
         .shows = heading("bad.txt") + " 41 80 82 A0 09 42 0A" + spaces(17) + "A\x80\x82\xA0\tB\r\n",
         .err = "SJDUMP_VIEW ignored: it takes text or bytes\r\n"},
        {.name = "colour_always_in_capitals", .files = BAD_FILE,
         .env = {"SJDUMP_VIEW=text", "SJDUMP_COLOR=ALWAYS"}, .args = {"bad.txt"},
         .shows = BAD_COLOURED},
        {.name = "colour_never_with_spaces", .files = BAD_FILE,
         .env = {"LC_ALL=C.UTF-8", "SJDUMP_COLOR= Never"}, .out = stdout_to::terminal,
         .args = {"bad.txt"}, .shows = BAD_PLAIN, .on = programs::linux_only},
        {.name = "colour_unknown", .files = BAD_FILE,
         .env = {"SJDUMP_VIEW=text", "SJDUMP_COLOR=yes"}, .args = {"bad.txt"},
         .shows = BAD_PLAIN, .err = "SJDUMP_COLOR ignored: it takes always or never\r\n"},
        // Each variable that is ignored, a line each, also when the file
        // can't be opened.
        {.name = "all_three_unknown_and_no_file",
         .env = {"SJDUMP_VIEW=bytes!", "SJDUMP_COLOR=auto", "SJDUMP_ENCODING=jis"},
         .args = {"missing.txt"},
         .shows = "Cannot open \"missing.txt\": No such file or directory\r\n",
         .err = "SJDUMP_VIEW ignored: it takes text or bytes\r\n"
                "SJDUMP_COLOR ignored: it takes always or never\r\n" + ENCODING_IGNORED,
         .status = 1},
    };
    // Standard error that is the input file gains no line.
    others.push_back({.name = "unknown_with_standard_error_the_input", .files = F_AND_G,
                      .env = {"SJDUMP_VIEW=nope"}, .how = launch::sh,
                      .args = {"\"$@\" f.txt 2>> f.txt > /dev/null"},
                      .after = {file("f.txt", ROAD)}, .on = programs::linux_only});
    cases.insert(cases.end(), others.begin(), others.end());
    return cases;
}();
E2E_TABLE(variable_values, VARIABLE_VALUES);

// The view of many kinds of bytes, compared whole with the model of the
// view: every mark and its colour, the bytes that are no character, the
// characters that the 12-byte edge cuts, and the encoding found over more
// than one block. Into a pipe, asked for, plain and in colour.
const std::vector<std::string> COLOURED_VIEW = {"SJDUMP_VIEW=text", "SJDUMP_COLOR=always"};
const std::vector<std::string> UTF8_VIEW = {"SJDUMP_VIEW=text", "SJDUMP_COLOR=always",
                                            "SJDUMP_ENCODING=utf-8"};
// Every control byte but Ctrl-Z, which ends the file, DEL, and the bytes
// of code page 932 that are no character, then lead bytes before an ASCII
// byte and before one that makes no character with them.
const std::string CONTROLS_AND_STRAYS = [] {
    std::string bytes;
    for (int b = 0; b < 0x20; ++b) bytes += b == 0x1A ? "" : std::string(1, static_cast<char>(b));
    bytes += "\x7F\x80\xA0\xFD\xFE\xFF\n\x82\xFC\x4B\x85\x40\x81\x7F\xEF\x80\xFC\xFC";
    return bytes + "\r\n";
}();
// The characters next to each edge of the marks' list, in UTF-8.
const std::string MARK_EDGES =
    "\xEF\xBB\xBF" "a\u00AC\u00AD\u00AE\u034F\u0350\u061B\u061C\u115E\u115F\u1160\u1161\u180E"
    "\u200A\u200B\u200F\u2010\u2027\u2028\u202E\u202F\u205F\u2060\u2064\u2065\u2066\u206F"
    "\u2070\u3163\u3164\u3165\uFEFF\uFF9F\uFFA0\uFFA1\uFFF8\uFFF9\uFFFB\uFFFC\uFFFD\U000E0000"
    "\U000E007F\U000E0080\u0080\u009F\u00A0\u3000\uFE0F\r\n"
    "\u17B3\u17B4\u17B5\u17B6\u180B\u180D\u180F\uFE00\uFFEF\uFFF0\U0001342F\U00013430"
    "\U00013438\U0001BC9F\U0001BCA0\U0001BCA3\U0001BCA4\U0001D172\U0001D173\U0001D17A"
    "\U0001D17B\U000E00FF\U000E0100\U000E01EF\U000E01F0\U000E0FFF\U000E1000\r\n";
// Lines of ASCII and Japanese in UTF-8, over more than one block.
std::string japanese_utf8(std::size_t size) {
    std::string text;
    for (int i = 0; text.size() < size; ++i) {
        text += std::string(static_cast<std::size_t>(i % 17), static_cast<char>('a' + i % 26));
        text += i % 3 == 0 ? "\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8" : "\uFF76\uFF85";
        text += i % 2 == 0 ? "\r\n" : "\n";
    }
    return text;
}
// 84 KB of ASCII lines, then one Japanese line: read on past the first
// block to decide, then dumped from the start.
const std::string ASCII_THEN_JAPANESE = [] {
    std::string text;
    while (text.size() < 84000) text += "an ASCII line of the file\r\n";
    return text + "\u65E5\u672C\u8A9E\r\n";
}();
const std::vector<e2e_case> VIEW_AGAINST_THE_MODEL = {
    {.name = "controls_and_strays", .files = {file("c.txt", CONTROLS_AND_STRAYS)},
     .env = COLOURED_VIEW, .args = {"c.txt"}, .match = compare::coloured_view_model},
    {.name = "ctrl_z_ends_the_view", .files = {file("z.txt", "\u65E5\n\x1A\u672C\n")},
     .env = COLOURED_VIEW, .args = {"z.txt"}, .match = compare::coloured_view_model},
    {.name = "mark_edges", .files = {file("m.txt", MARK_EDGES)}, .env = COLOURED_VIEW,
     .args = {"m.txt"}, .match = compare::coloured_view_model},
    {.name = "broken_utf8",
     .files = {file("b.txt", "ab\x80\xBF\xC0\xC1\xC2\x41\xE0\x80\xE0\xA0\xED\xA0\x80\xF0\x80"
                             "\xF0\x90\x80\xF4\x90\xF5\xFF\xE3\x81\n\xE3\x81\x82\r\n")},
     .env = UTF8_VIEW, .args = {"b.txt"}, .match = compare::coloured_view_model},
    {.name = "shift_jis_over_blocks", .files = {file("s.txt", mixed_text(150000))},
     .env = COLOURED_VIEW, .args = {"s.txt"}, .match = compare::coloured_view_model},
    {.name = "utf8_over_blocks", .files = {file("u.txt", japanese_utf8(150000))},
     .env = COLOURED_VIEW, .args = {"u.txt"}, .match = compare::coloured_view_model},
    {.name = "ascii_then_japanese", .files = {file("a.txt", ASCII_THEN_JAPANESE)},
     .env = {"SJDUMP_VIEW=text"}, .args = {"a.txt"}, .match = compare::view_model},
    // Characters that the edge cuts: whole on the line of their last byte.
    {.name = "cut_characters",
     .files = {file("k.txt", "AAAAAAAAAAA\x93\xFA" "AAAAAAAAAA\x82\xA0\xA0\x83\n"
                             "AAAAAAAAAAA\x81\n")},
     .env = COLOURED_VIEW, .args = {"k.txt"}, .match = compare::coloured_view_model},
    // A line that ends a character the line before cut, and cuts one that
    // the next line shows to be none: its first character is shown again.
    {.name = "cut_at_both_ends",
     .files = {file("k.txt", "AAAAAAAAAAA\x93\xFA" "AAAAAAAAAA\x81" "\n")},
     .env = COLOURED_VIEW, .args = {"k.txt"}, .match = compare::coloured_view_model},
    {.name = "utf8_cut_at_both_ends",
     .files = {file("k.txt", "AAAAAAAAAA\xE6\x97\xA5" "AAAAAAAAA\xE6\x97" "A\n")},
     .env = UTF8_VIEW, .args = {"k.txt"}, .match = compare::coloured_view_model},
    {.name = "cut_utf8_characters",
     .files = {file("k.txt", "AAAAAAAAAA\xE6\x97\xA5" "AAAAAAAAA\xF0\x9F\x98\x80"
                             "AAAAAAAAAAA\xE6\x97\n")},
     .env = UTF8_VIEW, .args = {"k.txt"}, .match = compare::coloured_view_model},
};
E2E_TABLE(view_against_the_model, VIEW_AGAINST_THE_MODEL);

// The encoding found by the evidence, at the edges of the README's rule;
// each whole view compared with the model's.
const std::vector<std::string> PLAIN_VIEW = {"SJDUMP_VIEW=text"};
const std::vector<e2e_case> ENCODING_EVIDENCE = {
    // One broken place for two characters: still UTF-8.
    {.name = "one_break_for_two_characters", .files = {file("e.txt", "\u65E5\u672C\x80\n")},
     .env = PLAIN_VIEW, .args = {"e.txt"}, .match = compare::view_model},
    // ASCII between two broken bytes makes two places: too many for two.
    {.name = "two_breaks_for_two_characters",
     .files = {file("e.txt", "\u65E5\u672C\x80" "a\x80\n")},
     .env = PLAIN_VIEW, .args = {"e.txt"}, .match = compare::view_model},
    // A character cut by the end of the file is no evidence.
    {.name = "cut_by_the_end_is_no_evidence", .files = {file("e.txt", "\u65E5\xE6\x97")},
     .env = PLAIN_VIEW, .args = {"e.txt"}, .match = compare::view_model},
    // No UTF-8 character at all, though code page 932 breaks more.
    {.name = "no_utf8_character", .files = {file("e.txt", "a\xF0\x90\x80")}, .env = PLAIN_VIEW,
     .args = {"e.txt"}, .match = compare::view_model},
    // 0x80 in the first block is beyond ASCII: that block decides.
    {.name = "byte_80_in_the_first_block",
     .files = {file("e.txt", "\x80" + std::string(70000, 'a') + "\n\u65E5\n")}, .env = PLAIN_VIEW,
     .args = {"e.txt"}, .match = compare::view_model},
    // Latin letters among ASCII, and UTF-8 with a stray byte, against
    // Shift-JIS hiragana whose bytes make a kanji of UTF-8.
    {.name = "zoe", .files = {file("e.txt", "Zo\xC3\xAB")}, .env = PLAIN_VIEW, .args = {"e.txt"},
     .match = compare::view_model},
    {.name = "spanish", .files = {file("e.txt", "El a\xC3\xB1o que viene, ma\xC3\xB1" "ana.\r\n")},
     .env = PLAIN_VIEW, .args = {"e.txt"}, .match = compare::view_model},
    {.name = "german", .files = {file("e.txt", "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln\n")},
     .env = PLAIN_VIEW, .args = {"e.txt"}, .match = compare::view_model},
    {.name = "a_lone_accented_word", .files = {file("e.txt", "Lui \xC3\xA8 qui\r\n")},
     .env = PLAIN_VIEW, .args = {"e.txt"}, .match = compare::view_model},
    {.name = "a_lone_accented_word_beside_a_number",
     .files = {file("e.txt", "Il 2024 \xC3\xA8 finito\n")},
     .env = PLAIN_VIEW, .args = {"e.txt"}, .match = compare::view_model},
    {.name = "a_lone_accented_word_before_punctuation",
     .files = {file("e.txt", "'%s' \xC3\xA8 al di fuori\n")},
     .env = PLAIN_VIEW, .args = {"e.txt"}, .match = compare::view_model},
    {.name = "ru_and_a_stray_byte", .files = {file("e.txt", "\xE3\x82\x8B\xF6")},
     .env = PLAIN_VIEW, .args = {"e.txt"}, .match = compare::view_model},
    {.name = "hou_and_a_stray_byte", .files = {file("e.txt", "\xE5\xA0\xB1\x9A")},
     .env = PLAIN_VIEW, .args = {"e.txt"}, .match = compare::view_model},
    {.name = "shift_jis_hiragana",
     .files = {file("e.txt", "\x82\xCB\x82\xCE\x82\xC8\x82\xE7\x82\xB8\x81\x41")},
     .env = PLAIN_VIEW, .args = {"e.txt"}, .match = compare::view_model},
    // A line of ASCII with a DEL is no line of printable ASCII.
    {.name = "del_in_a_line_of_ascii", .files = {file("e.txt", "abc\x7F" "def\n")},
     .env = PLAIN_VIEW, .args = {"e.txt"}, .match = compare::view_model},
};
E2E_TABLE(encoding_evidence, ENCODING_EVIDENCE);

// A view longer than one write to the console (8 KiB of UTF-8 at a time),
// whose edge falls inside a character: every line reaches the console, and
// the character that the edge cuts comes whole. The first lines' lengths
// are chosen, from the output expected, so that byte 8192 is inside a kana.
e2e_case long_view_on_the_windows_console() {
    for (std::size_t tried = 0; tried < 6 * 9; ++tried) {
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
        return {.name = "long_view_on_the_windows_console", .files = {file("long.txt", bytes)},
                .out = stdout_to::terminal, .args = {"long.txt"}, .shows = shown,
                .match = compare::screen, .on = programs::windows_only};
    }
    return {.name = "long_view_on_the_windows_console", .shows = "no first lines put a kana "
                                                                 "across byte 8192"};
}
const std::vector<e2e_case> WINDOWS_CONSOLE = {long_view_on_the_windows_console()};
E2E_TABLE(windows_console, WINDOWS_CONSOLE);

// Slow input, from a pipe that the test writes: whenever the input pauses,
// the dump lines so far go out at once, in the view as in the bytes; the
// view shows its lines once its first block is in, and a line whose end cut
// a character waits for the byte that decides it.
const std::string CD_AND_A_BLOCK = "CD\r\n" + std::string(69996, 'a'); // 5,833 full lines
const std::string A_BLOCK_VIEW = [] {
    std::string view =
        text_heading("/dev/stdin", "Shift-JIS") + " 43 44 0A" + spaces(29) + "CD\r\n";
    for (int i = 0; i < 5833; ++i) view += " 61 61 61 61 61 61 61 61 61 61 61 61 aaaaaaaaaaaa\r\n";
    return view;
}();
const std::string AB_DUMP = heading("/dev/stdin") + " 41 42 0A" + spaces(29) + "AB\r\n";
const std::string EF_LINE = " 45 46 0A" + spaces(29) + "EF\r\n";
const std::string SLOW_TEXT = mixed_text(3000) + "no line end";
std::vector<input_step> a_few_bytes_at_a_time(const std::string& text) {
    std::vector<input_step> steps;
    for (std::size_t i = 0; i < text.size(); i += 1 + i % 7) {
        steps.push_back({text.substr(i, 1 + i % 7), ""});
    }
    return steps;
}
const std::vector<e2e_case> SLOW_INPUT = {
    {.name = "bytes", .env = {"SJDUMP_VIEW=bytes"}, .input = {{"AB\r\n", AB_DUMP}, {"EF\n", ""}},
     .args = {"/dev/stdin"}, .shows = AB_DUMP + EF_LINE, .on = programs::linux_only},
    {.name = "view", .env = VIEW, .input = {{CD_AND_A_BLOCK, A_BLOCK_VIEW}, {"EF\n", ""}},
     .args = {"/dev/stdin"}, .shows = A_BLOCK_VIEW + EF_LINE, .on = programs::linux_only},
    {.name = "view_cut_at_the_pause", .env = VIEW,
     .input = {{CD_AND_A_BLOCK + "ABCDEFGHIJK\x93", A_BLOCK_VIEW}, {"\r\n", ""}},
     .args = {"/dev/stdin"},
     .shows = A_BLOCK_VIEW + " 41 42 43 44 45 46 47 48 49 4A 4B 93 ABCDEFGHIJK\uFFFD\r\n" +
              " 0A" + spaces(35) + "\r\n",
     .on = programs::linux_only},
    // A pause, then more than the output's buffer: all of it goes out.
    {.name = "a_pause_then_much_more", .env = {"SJDUMP_VIEW=bytes"},
     .input = {{"AB\r\n", AB_DUMP}, {mixed_text(300000), ""}}, .args = {"/dev/stdin"},
     .match = compare::bytes_model, .on = programs::linux_only},
    {.name = "view_a_pause_then_much_more", .env = VIEW,
     .input = {{CD_AND_A_BLOCK, A_BLOCK_VIEW}, {mixed_text(300000), ""}}, .args = {"/dev/stdin"},
     .match = compare::view_model, .on = programs::linux_only},
    // A FIFO whose writer hands over a few bytes at a time gives the dump
    // of the same bytes in a file.
    {.name = "a_few_bytes_at_a_time", .input = a_few_bytes_at_a_time(SLOW_TEXT),
     .args = {"/dev/stdin"}, .match = compare::bytes_model,
     .on = programs::linux_only},
};
E2E_TABLE(slow_input, SLOW_INPUT);

// A character that the edge cuts: should the next line prove it broken,
// its cells on the first line are red too; a line whose cut character the
// next byte decides goes out at once, before the input's next pause ends.
const std::vector<e2e_case> CUT_AT_THE_EDGE = {
    {.name = "cut_and_broken_cells_red",
     .files = {file("r.txt", std::string(11, 'A') + "\x81\xFD\x42\n")},
     .env = COLOURED_VIEW, .args = {"r.txt"}, .match = compare::coloured_view_model},
    {.name = "cut_and_broken_utf8_cells_red",
     .files = {file("r.txt", std::string(10, 'A') + "\xF0\x9F\x98\x41\x42\n")},
     .env = UTF8_VIEW, .args = {"r.txt"}, .match = compare::coloured_view_model},
    {.name = "a_decided_line_is_shown_at_once", .env = {"SJDUMP_VIEW=text", "NO_COLOR=1"},
     .input = {{CD_AND_A_BLOCK + "ABCDEFGHIJK\x93\xFA",
                A_BLOCK_VIEW + " 41 42 43 44 45 46 47 48 49 4A 4B 93 ABCDEFGHIJK \r\n"},
               {"\r\n", ""}},
     .args = {"/dev/stdin"}, .match = compare::view_model, .on = programs::linux_only},
};
E2E_TABLE(cut_at_the_edge, CUT_AT_THE_EDGE);

// A terminal whose locale's set is not UTF-8 gets the view in that set:
// Shift-JIS (ja_JP.SJIS) or EUC-JP (ja_JP.eucJP), from a Shift-JIS file
// and a UTF-8 file alike. Nothing of a file acts there: no control byte, no
// DEL, no C1 control reaches it; a character that the set lacks (a mark,
// U+FFFD, an emoji, é in Shift-JIS) is '?'; each run is read back from the
// set and compared with the model's view.
const std::string TITLE_SET = "\x1B]2;PWNED\x07\n";
const std::string EVIL_SHIFT_JIS = TITLE_SET +
    "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67\t\x01\x7F\n"
    "\x9B" "31m \xB6\xC0\xB6\xC5 \x85\n\x1B[31mred\x1B[0m\x8E\r\n";
const std::string EVIL_UTF8 = TITLE_SET +
    "\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8\t\x01\x7F\x1B[2J\n"
    "\u009B" "31m \uFF76\uFF80\uFF76\uFF85 \u200B\U0001F600 Caf\u00E9\xFF\u0085\n"
    "\x1B[31mred\x1B[0m\r\n";
const std::vector<e2e_case> VIEW_IN_THE_LOCALE_SET = {
    {.name = "shift_jis_file_on_a_shift_jis_terminal", .files = {file("s.txt", EVIL_SHIFT_JIS)},
     .env = {"LC_ALL=ja_JP.SJIS"}, .out = stdout_to::terminal, .args = {"s.txt"},
     .match = compare::coloured_view_model, .on = programs::linux_only,
     .terminal_set = "SHIFT_JIS"},
    {.name = "utf8_file_on_a_shift_jis_terminal", .files = {file("u.txt", EVIL_UTF8)},
     .env = {"LC_ALL=ja_JP.SJIS"}, .out = stdout_to::terminal, .args = {"u.txt"},
     .match = compare::coloured_view_model, .on = programs::linux_only,
     .terminal_set = "SHIFT_JIS"},
    {.name = "shift_jis_file_on_an_euc_jp_terminal", .files = {file("s.txt", EVIL_SHIFT_JIS)},
     .env = {"LC_ALL=ja_JP.eucJP"}, .out = stdout_to::terminal, .args = {"s.txt"},
     .match = compare::coloured_view_model, .on = programs::linux_only,
     .terminal_set = "EUC-JP"},
    {.name = "utf8_file_on_an_euc_jp_terminal", .files = {file("u.txt", EVIL_UTF8)},
     .env = {"LC_ALL=ja_JP.eucJP"}, .out = stdout_to::terminal, .args = {"u.txt"},
     .match = compare::coloured_view_model, .on = programs::linux_only,
     .terminal_set = "EUC-JP"},
    {.name = "plain_on_a_shift_jis_terminal", .files = {file("u.txt", EVIL_UTF8)},
     .env = {"LANG=ja_JP.SJIS", "LC_ALL", "NO_COLOR=1"}, .out = stdout_to::terminal,
     .args = {"u.txt"}, .match = compare::view_model, .on = programs::linux_only,
     .terminal_set = "SHIFT_JIS"},
    // The file line and the messages in the set too: 無 is 96 B3 in
    // Shift-JIS, CC B5 in EUC-JP; a name's character that code page 932
    // lacks is '?' already, and one the terminal's set lacks (é) '?' too.
    {.name = "message_on_a_shift_jis_terminal", .env = {"LC_ALL=ja_JP.SJIS"},
     .out = stdout_to::terminal, .args = {"\u7121\u00E9.txt"},
     .shows = "Cannot open \"\x96\xB3?.txt\": No such file or directory\r\n", .status = 1,
     .on = programs::linux_only, .terminal_set = "SHIFT_JIS"},
    {.name = "message_on_an_euc_jp_terminal", .env = {"LC_ALL=ja_JP.eucJP"},
     .out = stdout_to::terminal, .args = {"\u7121.txt"},
     .shows = "Cannot open \"\xCC\xB5.txt\": No such file or directory\r\n", .status = 1,
     .on = programs::linux_only, .terminal_set = "EUC-JP"},
    // Standard error by its own facts: sjdump 無.txt >> 無.txt with standard
    // error on a ja_JP.SJIS terminal (script(1)'s), standard output the file.
    {.name = "standard_error_on_a_shift_jis_terminal", .files = {file("\u7121.txt", ROAD)},
     .env = {"LC_ALL=ja_JP.SJIS"}, .how = launch::sh,
     .args = {"printf '\"%s\" \u7121.txt >> \u7121.txt\\n' \"$1\" > run.sh; "
              "script -qec 'sh run.sh' /dev/null"},
     .shows = "Cannot open \"\x96\xB3.txt\": Input file is the output file\n",
     .match = compare::screen, .status = 1, .after = {file("\u7121.txt", ROAD)},
     .on = programs::linux_only},
    // The bytes when asked for, as the file has them, controls and all.
    {.name = "bytes_asked_on_a_shift_jis_terminal", .files = {file("s.txt", EVIL_SHIFT_JIS)},
     .env = {"LC_ALL=ja_JP.SJIS", "SJDUMP_VIEW=bytes"}, .out = stdout_to::terminal,
     .args = {"s.txt"}, .match = compare::bytes_model, .on = programs::linux_only},
};
E2E_TABLE(view_in_the_locale_set, VIEW_IN_THE_LOCALE_SET);

// The encoding is found in the text as the dump reads it: CRs dropped, the
// byte order mark its first three bytes; a first block whose only bytes
// beyond ASCII are a character that its end cuts is read on (a file) or
// finished from the bytes after it (a pipe). Each view compared with the
// model's.
const std::string NIHONGO = "\u65E5\u672C\u8A9E\n";
e2e_case ascii_head_then(const char* name, std::size_t head, const std::string& tail, bool pipe) {
    const std::string bytes = std::string(head, 'a') + tail;
    if (pipe) {
        return {.name = name, .env = PLAIN_VIEW, .input = {{bytes, ""}}, .args = {INPUT_PIPE},
                .match = compare::view_model};
    }
    return {.name = name, .files = {file("e.txt", bytes)}, .env = PLAIN_VIEW, .args = {"e.txt"},
            .match = compare::view_model};
}
const std::vector<e2e_case> TEXT_AS_READ = {
    {.name = "cr_inside_a_character", .files = {file("e.txt", "\xE3\r\x81\x82\n")},
     .env = PLAIN_VIEW, .args = {"e.txt"}, .match = compare::view_model},
    {.name = "cr_inside_the_byte_order_mark",
     .files = {file("e.txt", "\xEF\r\xBB\xBF\xE3\x81\x82\n")}, .env = PLAIN_VIEW,
     .args = {"e.txt"}, .match = compare::view_model},
    {.name = "byte_order_mark_after_a_cr", .files = {file("e.txt", "\r\xEF\xBB\xBF" "a\n")},
     .env = PLAIN_VIEW, .args = {"e.txt"}, .match = compare::view_model},
    {.name = "byte_order_mark_after_a_cr_before_shift_jis",
     .files = {file("e.txt", "\r\xEF\xBB\xBF\x93\xFA\n")}, .env = PLAIN_VIEW, .args = {"e.txt"},
     .match = compare::view_model},
    ascii_head_then("ascii_of_65534_then_japanese", 65534, NIHONGO, false),
    ascii_head_then("ascii_of_65535_then_japanese", 65535, NIHONGO, false),
    ascii_head_then("ascii_of_65534_then_japanese_from_a_pipe", 65534, NIHONGO, true),
    ascii_head_then("ascii_of_65535_then_japanese_from_a_pipe", 65535, NIHONGO, true),
    // A Latin letter, first beyond ASCII, is read in its word.
    ascii_head_then("ascii_of_70000_then_a_latin_word", 70000, "\ncaf\xC3\xA9 au lait\n", false),
    ascii_head_then("a_latin_word_cut_by_the_first_block", 65531, " caf\xC3\xA9 au lait\n", false),
    ascii_head_then("a_latin_word_cut_by_the_first_block_from_a_pipe", 65531,
                    " caf\xC3\xA9 au lait\n", true),
};
E2E_TABLE(text_as_read, TEXT_AS_READ);

// Input that a person types at a terminal, and a pipe that pauses before
// its first block is full: the heading and each line are shown before the
// input goes on (each step waits for them, with a deadline). Typed input is
// in the locale's character set (UTF-8 for C); a paused pipe's encoding is
// found in what came. The pipe is named as the argument: /dev/stdin on
// Linux, a named pipe on Windows.
const std::string NIHONGO_LINE =
    " E6 97 A5 E6 9C AC E8 AA 9E 0A" + spaces(8) + "\u65E5\u672C\u8A9E\r\n";
const std::string NIHON_SJIS = "\x93\xFA\x96\x7B\n";
const std::string NIHON_SJIS_LINE = " 93 FA 96 7B 0A" + spaces(23) + "\u65E5\u672C\r\n";
const std::string ABC_LINE = " 61 62 63 0A" + spaces(26) + "abc\r\n";
const std::string TYPED_HEADING = text_heading("/dev/stdin", "UTF-8");
const std::string TYPED_SJIS_HEADING = text_heading("/dev/stdin", "Shift-JIS");
const std::string PIPE_HEADING = text_heading(INPUT_PIPE, "UTF-8");
const std::string PIPE_SJIS_HEADING = text_heading(INPUT_PIPE, "Shift-JIS");
const std::vector<e2e_case> LIVE_INPUT = {
    {.name = "typed_in_a_utf8_locale", .env = {"SJDUMP_VIEW=text", "LC_ALL=C.UTF-8"},
     .input = {{"", TYPED_HEADING}, {NIHONGO, NIHONGO_LINE}, {"abc\n", ABC_LINE}, {"\x04", ""}},
     .stdin_terminal = true, .args = {"/dev/stdin"},
     .shows = TYPED_HEADING + NIHONGO_LINE + ABC_LINE, .on = programs::linux_only},
    {.name = "typed_in_the_c_locale", .env = {"SJDUMP_VIEW=text", "LC_ALL", "LC_CTYPE", "LANG"},
     .input = {{"", TYPED_HEADING}, {NIHONGO, NIHONGO_LINE}, {"abc\n", ABC_LINE}, {"\x04", ""}},
     .stdin_terminal = true, .args = {"/dev/stdin"},
     .shows = TYPED_HEADING + NIHONGO_LINE + ABC_LINE, .on = programs::linux_only},
    // Where the locale is installed.
    {.name = "typed_in_a_shift_jis_locale", .env = {"SJDUMP_VIEW=text", "LC_ALL=ja_JP.SJIS"},
     .input = {{"", TYPED_SJIS_HEADING}, {NIHON_SJIS, NIHON_SJIS_LINE}, {"\x04", ""}},
     .stdin_terminal = true, .how = launch::sh,
     .args = {"locale -a | grep -qix 'ja_JP.sjis' || exit 77; exec \"$@\"", "/dev/stdin"},
     .shows = TYPED_SJIS_HEADING + NIHON_SJIS_LINE, .on = programs::linux_only},
    {.name = "typed_with_the_encoding_chosen", .env = {"SJDUMP_VIEW=text", "SJDUMP_ENCODING=utf-8"},
     .input = {{"", TYPED_HEADING}, {NIHONGO, NIHONGO_LINE}, {"\x04", ""}},
     .stdin_terminal = true, .args = {"/dev/stdin"},
     .shows = TYPED_HEADING + NIHONGO_LINE, .on = programs::linux_only},
    {.name = "a_pipe_that_pauses_after_a_japanese_line", .env = PLAIN_VIEW,
     .input = {{NIHONGO, NIHONGO_LINE}, {"abc\n", ABC_LINE}}, .args = {INPUT_PIPE},
     .shows = PIPE_HEADING + NIHONGO_LINE + ABC_LINE},
    {.name = "a_pipe_that_pauses_after_a_shift_jis_line", .env = PLAIN_VIEW,
     .input = {{NIHON_SJIS, NIHON_SJIS_LINE}, {"abc\n", ABC_LINE}}, .args = {INPUT_PIPE},
     .shows = PIPE_SJIS_HEADING + NIHON_SJIS_LINE + ABC_LINE},
};
E2E_TABLE(live_input, LIVE_INPUT);

// clang-format on

// The view's model gives what the README shows, and what the rows below
// expect, written by hand from it.
TEST(view_model, gives_the_views_written_by_hand) {
    using view_model::view;
    const std::string readme = "\u540D\u524D\tID\u200B42\x1B[0m\n";
    EXPECT_EQ(view(readme, "n.txt", false),
              text_heading("n.txt", "UTF-8") + " E5 90 8D E5 89 8D 09 49 44 E2 80 8B " +
                  "\u540D\u524D\u2409ID\u25CC\r\n" + " 34 32 1B 5B 30 6D 0A" + spaces(17) +
                  "42\u241B[0m\r\n");
    EXPECT_EQ(view("AAAAAAAAAAA\x81\n", "a.txt", false),
              text_heading("a.txt", "Shift-JIS") + " 41 41 41 41 41 41 41 41 41 41 41 81 " +
                  "AAAAAAAAAAA\uFFFD\r\n 0A" + spaces(35) + "\r\n");
    EXPECT_EQ(view("Lui \xC3\xA8 qui\r\n", "lui.txt", false),
              text_heading("lui.txt", "UTF-8") + " 4C 75 69 20 C3 A8 20 71 75 69 0A" + spaces(5) +
                  "Lui \u00E8 qui\r\n");
    EXPECT_EQ(view("Il 2024 \xC3\xA8 finito\n", "il.txt", false),
              text_heading("il.txt", "Shift-JIS") + " 49 6C 20 32 30 32 34 20 C3 A8 20 66 " +
                  "Il 2024 \uFF83\uFF68 f\r\n 69 6E 69 74 6F 0A" + spaces(20) + "inito\r\n");
    EXPECT_EQ(view("Caf\xC3\xA9\r\n", "cafe.txt", false), text_heading("cafe.txt", "UTF-8") +
                                                              " 43 61 66 C3 A9 0A" + spaces(20) +
                                                              "Caf\u00E9\r\n");
    const view_model::encoding utf8 = view_model::encoding::utf8;
    EXPECT_EQ(view("Caf\xC3\xA9\r\n", "cafe.txt", false, &utf8), text_heading("cafe.txt", "UTF-8") +
                                                                     " 43 61 66 C3 A9 0A" +
                                                                     spaces(20) + "Caf\u00E9\r\n");
    EXPECT_EQ(view(MEMO, "memo.txt", false), MEMO_VIEWED);
    EXPECT_EQ(view(NOTE, "n.txt", false), text_heading("n.txt", "UTF-8") + NOTE_VIEW);
    EXPECT_EQ(view(EVIL, "evil.txt", false), text_heading("evil.txt", "Shift-JIS") + EVIL_VIEW);
    EXPECT_EQ(view(EVIL, "evil.txt", true), text_heading("evil.txt", "Shift-JIS") + EVIL_COLOURED);
    EXPECT_EQ(view(BAD, "bad.txt", false), BAD_PLAIN);
    EXPECT_EQ(view(BAD, "bad.txt", true), BAD_COLOURED);
    EXPECT_EQ(view("\xE3\r\x81\x82\n", "e.txt", false),
              text_heading("e.txt", "UTF-8") + " E3 81 82 0A" + spaces(26) + "\u3042\r\n");
    EXPECT_EQ(view("\r\xEF\xBB\xBF\x93\xFA\n", "e.txt", false),
              text_heading("e.txt", "UTF-8") + " EF BB BF 93 FA 0A" + spaces(20) +
                  "\uFFFD\uFFFD\r\n");
}

} // namespace

// A long coloured view cut by a signal at many points: the terminal gets,
// after the last byte of the view, CAN (which ends an escape that the
// signal cut) and the colour's reset; the run ends as the signal ends a
// program. The bytes run and a view without colour get nothing after.
const std::string RED_LINES = [] {
    std::string text;
    while (text.size() < 240000) text += std::string(11, '\x80') + "\n";
    return text;
}();
const char* const COLOUR_END = "\x18\x1B[39m";
// Linux's numbers of SIGINT, SIGQUIT and SIGTERM: the Windows runner builds
// this table too, and skips its rows.
constexpr int SIGNAL_INT = 2, SIGNAL_QUIT = 3, SIGNAL_TERM = 15;
e2e_case cut_by_signal(const char* name, int signal_number, std::size_t at,
                       std::vector<std::string> env, compare match, const char* after) {
    return {.name = name,
            .files = {file("red.txt", RED_LINES)},
            .env = std::move(env),
            .out = stdout_to::terminal,
            .args = {"red.txt"},
            .match = match,
            .status = 128 + signal_number,
            .on = programs::linux_only,
            .interrupt = signal_number,
            .interrupt_at = at,
            .after_interrupt = after};
}
const std::vector<std::string> NO_COLOUR = {"NO_COLOR=1"};
const std::vector<std::string> BYTES = {"SJDUMP_VIEW=bytes"};
const std::vector<e2e_case> INTERRUPTED = {
    cut_by_signal("sigint_at_1", SIGNAL_INT, 1, {}, compare::coloured_view_model, COLOUR_END),
    cut_by_signal("sigint_at_100", SIGNAL_INT, 100, {}, compare::coloured_view_model, COLOUR_END),
    cut_by_signal("sigint_at_4099", SIGNAL_INT, 4099, {}, compare::coloured_view_model, COLOUR_END),
    cut_by_signal("sigint_at_70001", SIGNAL_INT, 70001, {}, compare::coloured_view_model,
                  COLOUR_END),
    cut_by_signal("sigint_at_1000003", SIGNAL_INT, 1000003, {}, compare::coloured_view_model,
                  COLOUR_END),
    cut_by_signal("sigterm_at_2", SIGNAL_TERM, 2, {}, compare::coloured_view_model, COLOUR_END),
    cut_by_signal("sigterm_at_333", SIGNAL_TERM, 333, {}, compare::coloured_view_model, COLOUR_END),
    cut_by_signal("sigterm_at_8191", SIGNAL_TERM, 8191, {}, compare::coloured_view_model,
                  COLOUR_END),
    cut_by_signal("sigterm_at_150000", SIGNAL_TERM, 150000, {}, compare::coloured_view_model,
                  COLOUR_END),
    cut_by_signal("sigterm_at_2500000", SIGNAL_TERM, 2500000, {}, compare::coloured_view_model,
                  COLOUR_END),
    cut_by_signal("sigquit_at_5000", SIGNAL_QUIT, 5000, {}, compare::coloured_view_model,
                  COLOUR_END),
    cut_by_signal("sigint_no_colour", SIGNAL_INT, 5000, NO_COLOUR, compare::view_model, ""),
    cut_by_signal("sigterm_no_colour", SIGNAL_TERM, 70001, NO_COLOUR, compare::view_model, ""),
    cut_by_signal("sigint_bytes", SIGNAL_INT, 5000, BYTES, compare::bytes_model, ""),
    cut_by_signal("sigterm_bytes", SIGNAL_TERM, 70001, BYTES, compare::bytes_model, ""),
};
E2E_TABLE(interrupted_view, INTERRUPTED);
