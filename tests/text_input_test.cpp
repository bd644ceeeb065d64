#include "text_input.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "memory_source.hpp"

namespace {

using namespace std::string_literals;
using sjdump::END_OF_INPUT;
using sjdump::text_input;

std::string deliver_all(text_input& in, sjdump::input_cursor& at) {
    std::string out;
    for (int c = next_byte(in, at); c != END_OF_INPUT; c = next_byte(in, at)) {
        out.push_back(static_cast<char>(c));
    }
    return out;
}

struct text_case {
    const char* name;
    std::string file;
    std::string delivered;
};

// clang-format off
const text_case TEXT_CASES[] = {
    {"empty", "", ""},
    {"crlf_becomes_lf", "AB\r\nC"s, "AB\nC"s},
    {"lone_cr_vanishes", "A\rB"s, "AB"s},
    {"two_crs_before_lf", "A\r\r\nB"s, "A\nB"s},
    {"only_crs", "\r\r\r\r"s, ""},
    {"ctrl_z_first", "\x1A" "ABC"s, ""},
    {"ctrl_z_ends_input", "AB\x1A" "CD\x1A" "E"s, "AB"s},
    {"ff_and_zero_are_data", "\xFF\x00\xFF" "A"s, "\xFF\x00\xFF" "A"s},
    {"lf_only_unchanged", "a\nb\n\n"s, "a\nb\n\n"s},
    {"cr_before_ctrl_z", "A\r\x1A\r"s, "A"s},
};
// clang-format on

void PrintTo(const text_case& tc, std::ostream* os) { *os << tc.name; }

class text_rules : public ::testing::TestWithParam<text_case> {};

// The same bytes give the same delivery however the reads cut them, so the
// rules hold across block edges.
TEST_P(text_rules, delivers_the_same_bytes_for_any_block_size) {
    const text_case& tc = GetParam();
    for (std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{1000}}) {
        memory_source src{cut(tc.file, block)};
        text_input in;
        open_source(in, src.source());
        sjdump::input_cursor at;
        EXPECT_EQ(deliver_all(in, at), tc.delivered) << "blocks of " << block;
        EXPECT_EQ(next_byte(in, at), END_OF_INPUT) << "the end stays the end";
        EXPECT_FALSE(in.read_failed);
    }
}

INSTANTIATE_TEST_SUITE_P(cases, text_rules, ::testing::ValuesIn(TEXT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(text_input, nothing_is_read_behind_a_ctrl_z) {
    memory_source src{{"AB\x1A"s, "CD"s, "EF"s}};
    text_input in;
    open_source(in, src.source());
    sjdump::input_cursor at;
    EXPECT_EQ(deliver_all(in, at), "AB");
    EXPECT_EQ(next_byte(in, at), END_OF_INPUT);
    EXPECT_EQ(src.reads, 1);
}

TEST(text_input, a_read_error_ends_the_input_after_what_was_read) {
    memory_source src{{"AB\r\n"s, "CD"s}, true};
    text_input in;
    open_source(in, src.source());
    sjdump::input_cursor at;
    EXPECT_EQ(deliver_all(in, at), "AB\nCD");
    EXPECT_TRUE(in.read_failed);
    EXPECT_EQ(in.read_error, EIO) << "the reason, for the failure line";
    EXPECT_EQ(next_byte(in, at), END_OF_INPUT);
    EXPECT_EQ(src.reads, 3) << "no read after the error";
}

TEST(text_input, reads_a_file_longer_than_one_block) {
    std::string data;
    for (std::size_t i = 0; data.size() < 3 * sjdump::INPUT_BLOCK_SIZE + 7; ++i) {
        data += "line " + std::to_string(i) + "\r\n";
    }
    std::string expected = data;
    std::erase(expected, '\r');
    auto path = std::filesystem::temp_directory_path() / "sjdump_text_input_test.txt";
    std::ofstream(path, std::ios::binary) << data;

    text_input in;
    ASSERT_EQ(open(in, path.c_str()), 0);
    sjdump::input_cursor at;
    EXPECT_EQ(deliver_all(in, at), expected);
    EXPECT_FALSE(in.read_failed);
    release(in);
    std::filesystem::remove(path);
}

// The first block holds a block's worth of the text as delivered: its CRs
// are not counted, nor kept.
TEST(text_input, a_full_block_counts_and_holds_the_delivered_bytes) {
    std::string data;
    while (data.size() < 3 * sjdump::INPUT_BLOCK_SIZE) data += "AB\r\r\n";
    memory_source src{cut(data, 1000)};
    static text_input in;
    open_source(in, src.source());
    sjdump::input_cursor at = read_full_block(in);
    std::string expected = data;
    std::erase(expected, '\r');
    EXPECT_TRUE(std::string(at.next, at.end) == expected.substr(0, sjdump::INPUT_BLOCK_SIZE));
    EXPECT_EQ(*at.end, '\r') << "the CR behind the block";
}

// A source that pauses: each scripted block comes at once, then the source
// is quiet (readable_within says no) before the next.
struct pausing_source {
    memory_source bytes;
    int asked = 0;      // calls to readable_within
    bool quiet = false; // what readable_within says once asked
    static long read(void* context, unsigned char* buf, std::size_t size) {
        auto& self = *static_cast<pausing_source*>(context);
        return memory_source::read(&self.bytes, buf, size);
    }
    static bool readable_within(void* context, int ms) {
        auto& self = *static_cast<pausing_source*>(context);
        EXPECT_EQ(ms, sjdump::QUIET_MS);
        ++self.asked;
        return !self.quiet;
    }
    sjdump::byte_source source() {
        return sjdump::byte_source{read, this, nullptr, nullptr, readable_within};
    }
};

// A slow input that has given some bytes and gone quiet gives its first
// block as it stands; one that has given nothing is waited for, and one
// that does not pause gives a whole block.
TEST(text_input, a_quiet_source_gives_its_first_block_as_it_stands) {
    struct row {
        const char* name;
        bool quiet;
        std::string block;
        int asked;
    };
    const row rows[] = {
        {"quiet_after_the_first_bytes", true, "AB\n", 1},
        {"never_quiet", false, "AB\nCD\nEF", 3},
    };
    for (const row& r : rows) {
        pausing_source src{{{"AB\r\n", "CD\n", "EF"}}, 0, r.quiet};
        static text_input in;
        open_source(in, src.source());
        sjdump::input_cursor at = read_full_block(in);
        EXPECT_EQ(std::string(at.next, at.end), r.block) << r.name;
        EXPECT_EQ(src.asked, r.asked) << r.name << ": not asked before the first bytes";
        EXPECT_EQ(deliver_all(in, at), "AB\nCD\nEF") << r.name;
    }
}

// The bytes past a paused pipe's block that finish a cut character come
// out of the source one at a time (CRs dropped, a Ctrl-Z the end), and are delivered
// after the block.
TEST(text_input, bytes_read_past_the_block_follow_it) {
    pausing_source src{{{"AB\xE3", "\r\x81\r\x82\x1A"
                                   "CD"}},
                       0,
                       true};
    static text_input in;
    open_source(in, src.source());
    sjdump::input_cursor at = read_full_block(in);
    EXPECT_EQ(read_past_block(in), 0x81);
    EXPECT_EQ(read_past_block(in), 0x82);
    EXPECT_EQ(read_past_block(in), END_OF_INPUT);
    EXPECT_EQ(deliver_all(in, at), "AB\xE3\x81\x82");
}

TEST(text_input, the_names_of_shift_jis) {
    for (const char* name :
         {"SHIFT_JIS", "Shift_JIS", "shift-jis", "SJIS", "CP932", "windows-31j"}) {
        EXPECT_TRUE(sjdump::names_shift_jis(name)) << name;
    }
    for (const char* name : {"UTF-8", "ANSI_X3.4-1968", "EUC-JP", "", "SHIFT_JISX0213"}) {
        EXPECT_FALSE(sjdump::names_shift_jis(name)) << name;
    }
}

TEST(text_input, open_failures_name_their_reason) {
    text_input in;
    auto missing = std::filesystem::temp_directory_path() / "sjdump_nonexistent" / "sjdump";
    EXPECT_EQ(open(in, missing.c_str()), ENOENT);
    EXPECT_EQ(open(in, std::filesystem::temp_directory_path().c_str()), EISDIR);
}

#ifndef _WIN32
// With standard input closed, open gets descriptor 0: a directory is still
// refused, and a file is read and closed like any other.
TEST(text_input, descriptor_0_is_a_descriptor_like_any_other) {
    auto path = std::filesystem::temp_directory_path() / "sjdump_descriptor_0.txt";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("A\r\nB", f);
    std::fclose(f);
    int saved = ::dup(0);
    ASSERT_GE(saved, 0);
    ::close(0);

    text_input in;
    int dir_error = open(in, std::filesystem::temp_directory_path().c_str());
    int file_error = open(in, path.c_str());
    int fd = in.fd;
    sjdump::input_cursor at;
    std::string delivered = file_error == 0 ? deliver_all(in, at) : "";
    release(in);
    bool closed = ::fcntl(0, F_GETFD) < 0;

    ::dup2(saved, 0);
    ::close(saved);
    std::filesystem::remove(path);
    EXPECT_EQ(dir_error, EISDIR);
    EXPECT_EQ(file_error, 0);
    EXPECT_EQ(fd, 0);
    EXPECT_EQ(delivered, "A\nB");
    EXPECT_TRUE(closed) << "release closes descriptor 0 too";
}
#endif

} // namespace
