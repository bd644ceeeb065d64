// End-to-end cases run against the built program. The command to run comes
// after `--` on the command line, so the same table runs the native program
// and the Windows .exe under Wine:
//   e2e_tests -- build/default/sjdump
//   e2e_tests --windows -- /usr/lib/wine/wine64 build/windows/sjdump.exe

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

struct e2e_options {
    std::vector<std::string> command;
    bool windows = false; // the command runs the .exe under Wine
};

e2e_options& options() {
    static e2e_options opts;
    return opts;
}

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

// The heading block for a path, as the tool writes it.
std::string heading(const std::string& path) {
    return "\r\nFile: " + path +
           "\r\n\r\n"
           " ********* 16\x90\x69\x95\x5C\x8E\xA6 **************   *** "
           "\x83\x66\x81\x5B\x83\x5E ***\r\n\r\n";
}

std::string spaces(std::size_t n) { return std::string(n, ' '); }

fixture file(const std::string& path, const std::string& content) {
    return {fixture::file, path, content};
}

const std::string ROAD_DUMP = " 41 42 0A" + spaces(29) + "AB\r\n" //
                              " 43 0A" + spaces(32) + "C\r\n";

const std::vector<e2e_case>& cases() {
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
        {"missing_file", {}, {"missing.txt"},
         "Cannot open \"missing.txt\": No such file or directory\r\n", 1},
        {"directory", {{fixture::directory, "dir", ""}}, {"dir"},
         "Cannot open \"dir\": Is a directory\r\n", 1},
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
        // Under a Japanese locale Wine runs with the ANSI code page 932: the
        // name reaches the program, and its file line, in Shift-JIS.
        {"japanese_file_name", {file("\u65E5\u672C.txt", "J\r\n")}, {"\u65E5\u672C.txt"},
         heading("\x93\xFA\x96\x7B.txt") + " 4A 0A" + spaces(32) + "J\r\n", 0,
         platform::windows},
    };
    return table;
}

struct run_result {
    std::string out;
    std::string err;
    int status = -1;
};

std::string read_all(int fd) {
    std::string data;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            data.append(buf, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            return data;
        }
    }
}

// Runs the command with args in dir; standard input is /dev/null, standard
// error goes to a file so that a large output can't block on it.
run_result run(const fs::path& dir, const std::vector<std::string>& args) {
    std::vector<std::string> words = options().command;
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    fs::path err_path = dir.parent_path() / (dir.filename().string() + ".stderr");
    int out_pipe[2];
    if (::pipe(out_pipe) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(127);
        int in = ::open("/dev/null", O_RDONLY);
        int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, 0);
        ::dup2(out_pipe[1], 1);
        ::dup2(err, 2);
        ::close(out_pipe[0]);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out_pipe[1]);
    run_result result;
    result.out = read_all(out_pipe[0]);
    ::close(out_pipe[0]);
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    std::ifstream err_file(err_path, std::ios::binary);
    result.err.assign(std::istreambuf_iterator<char>(err_file), {});
    fs::remove(err_path);
    return result;
}

void make_fixtures(const fs::path& dir, const std::vector<fixture>& fixtures) {
    for (const fixture& f : fixtures) {
        fs::path p = dir / f.path;
        switch (f.kind) {
        case fixture::file: {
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

void PrintTo(const e2e_case& tc, std::ostream* os) { *os << tc.name; }

class e2e : public ::testing::TestWithParam<e2e_case> {};

TEST_P(e2e, prints_exactly_and_exits_with_the_status) {
    const e2e_case& tc = GetParam();
    fs::path dir = fs::temp_directory_path() /
                   ("sjdump_e2e_" + std::to_string(::getpid()) + "_" + tc.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    make_fixtures(dir, tc.fixtures);

    run_result r = run(dir, tc.args);
    EXPECT_EQ(r.out, tc.out) << "got:\n" << shown(r.out) << "\nwanted:\n" << shown(tc.out);
    EXPECT_EQ(r.status, tc.status);
    EXPECT_EQ(r.err, "") << "standard error stays unused";
    fs::remove_all(dir);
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

INSTANTIATE_TEST_SUITE_P(table, e2e, ::testing::ValuesIn(cases_for_this_platform()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

int main(int argc, char** argv) {
    // Read before InitGoogleTest, which instantiates the table's rows.
    int i = 1;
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
