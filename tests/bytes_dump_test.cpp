/*
 * Tests the bytes run against dumps written out in full. dump feeds an input to dump_bytes in
 * blocks of 1,000 bytes and returns what the memory channel handed to its sink once flushed. A
 * table of layout cases runs as a parameterized suite, one test per case, named after it. Further
 * tests check where the text column starts for every line length, that hex digits are upper case,
 * and that lines survive crossing output buffer edges.
 */
#include "bytes_dump.hpp"

#include <gtest/gtest.h>

#include <string>

#include "layout.hpp"
#include "memory_sink.hpp"
#include "memory_source.hpp"

namespace {

using namespace std::string_literals;
using sjdump::output_channel;

// The bytes run of bytes that pass the text rules unchanged (no CR, no
// Ctrl-Z), read in blocks of 1,000 bytes.
std::string dump(const std::string& bytes) {
    memory_source src{cut(bytes, 1000)};
    // Static, so each call reuses one input and one channel, opened again for that call by
    // open_source and open_memory_channel below.
    static sjdump::text_input in;
    open_source(in, src.source());
    memory_sink sink;
    static output_channel out;
    open_memory_channel(out, sink);
    sjdump::dump_bytes(in, out);
    // Checked before flush, so this judges the run itself; a failure in flush is not checked here.
    EXPECT_FALSE(in.read_failed || out.failed);
    flush(out);
    return sink.data;
}

std::string spaces(std::size_t n) { return std::string(n, ' '); }

// One row of the table: name labels the test, bytes is the input, output the whole expected dump.
struct layout_case {
    const char* name;
    std::string bytes;
    std::string output;
};

// clang-format off
const layout_case LAYOUT_CASES[] = {
    {"text_line_ab", "AB\n", " 41 42 0A" + spaces(29) + "AB\r\n"},
    {"empty_text_line", "\n", " 0A" + spaces(35) + "\r\n"},
    {"eleven_characters_and_lf", "0123456789a\n",
     " 30 31 32 33 34 35 36 37 38 39 61 0A" + spaces(2) + "0123456789a\r\n"},
    {"twelve_characters_and_lf", "0123456789AB\n",
     " 30 31 32 33 34 35 36 37 38 39 41 42 0123456789AB\r\n" // full line
     " 0A" + spaces(35) + "\r\n"},
    {"fourteen_characters_and_lf", "0123456789ABCD\n",
     " 30 31 32 33 34 35 36 37 38 39 41 42 0123456789AB\r\n"
     " 43 44 0A" + spaces(29) + "CD\r\n"},
    {"shift_jis_split_at_the_edge", "0123456789A\x93\xFA\n"s,
     " 30 31 32 33 34 35 36 37 38 39 41 93 0123456789A\x93\r\n"
     " FA 0A" + spaces(32) + "\xFA\r\n"s},
    {"ff_is_data", "\xFF\xFF\n"s, " FF FF 0A" + spaces(29) + "\xFF\xFF\r\n"s},
    {"control_bytes_go_out_raw", "\x01\x1B\t\n"s,
     " 01 1B 09 0A" + spaces(26) + "\x01\x1B\t\r\n"s},
    {"zero_byte_in_lf_line", "a\x00" "b\n"s, " 61 00 62 0A" + spaces(26) + "a\x00" "b\r\n"s},
    {"zero_byte_in_full_line", "\x00" "123456789AB" "c\n"s,
     " 00 31 32 33 34 35 36 37 38 39 41 42 \x00" "123456789AB\r\n"
     " 63 0A"s + spaces(32) + "c\r\n"},
    {"last_line_without_lf", "AB\nxyz", " 41 42 0A" + spaces(29) + "AB\r\n"
                                        " 78 79 7A" + spaces(28) + "xyz\r\n"},
    {"last_line_of_eleven_without_lf", "0123456789a",
     " 30 31 32 33 34 35 36 37 38 39 61" + spaces(4) + "0123456789a\r\n"},
    {"last_line_exactly_full", "0123456789AB",
     " 30 31 32 33 34 35 36 37 38 39 41 42 0123456789AB\r\n"},
    {"nothing", "", ""},
};
// clang-format on

void PrintTo(const layout_case& tc, std::ostream* os) { *os << tc.name; }

class bytes_dump : public ::testing::TestWithParam<layout_case> {};

TEST_P(bytes_dump, writes_cells_filler_text_and_line_end) {
    EXPECT_EQ(dump(GetParam().bytes), GetParam().output);
}

// The name lambda gives each case the test name from its row, for example
// cases/bytes_dump.writes_cells_filler_text_and_line_end/text_line_ab.
INSTANTIATE_TEST_SUITE_P(cases, bytes_dump, ::testing::ValuesIn(LAYOUT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// For len 3 the input is "xx\n": cells " 78 78 0A" fill offsets 0 to 8, spaces fill up to offset
// 38, then "xx\r\n", 42 bytes in all.
TEST(bytes_dump, text_column_starts_at_column_39_after_lf_and_38_when_full) {
    for (int len = 1; len <= 12; ++len) {
        std::string line(static_cast<std::size_t>(len - 1), 'x');
        std::string out = dump(line + "\n");
        EXPECT_EQ(out.size(), 38 + line.size() + 2) << len;
        EXPECT_EQ(out.substr(38), line + "\r\n") << len;
        EXPECT_EQ(out.find_first_not_of(' ', 3 * static_cast<std::size_t>(len)), 38U) << len;

        std::string unclosed(static_cast<std::size_t>(len), 'y');
        out = dump(unclosed);
        // An unclosed run of 12 y's is a full line: 36 bytes of cells, one space at offset 36, its
        // text at offset 37.
        EXPECT_EQ(out.substr(37), unclosed + "\r\n") << len;
        EXPECT_EQ(out.find_first_not_of(' ', 3 * unclosed.size()), 37U) << len;
    }
}

TEST(bytes_dump, hex_digits_are_upper_case) {
    EXPECT_EQ(dump("\xAB\xCD\xEF"s).substr(0, 9), " AB CD EF");
    for (unsigned v = 0; v < 16; ++v) {
        EXPECT_EQ(sjdump::hex_digit(v), "0123456789ABCDEF"[v]);
    }
}

// Many dump lines run through several output buffers; the room made when a
// line opens must hold the whole line wherever the buffer's edge falls.
TEST(bytes_dump, lines_cross_output_buffer_edges_intact) {
    // Each copy of this line dumps to 51 + 45 = 96 output bytes, so the output buffer's edges fall
    // at shifting offsets within lines.
    const std::string text_line = "0123456789ABCDEFG\n"; // a full line and one of 6 bytes
    const std::string dumped = " 30 31 32 33 34 35 36 37 38 39 41 42 0123456789AB\r\n"
                               " 43 44 45 46 47 0A" +
                               spaces(20) + "CDEFG\r\n";
    std::string input;
    std::string expected;
    // Three buffers' worth, so the output crosses at least two buffer edges.
    while (expected.size() < 3 * sjdump::OUTPUT_BUFFER_SIZE) {
        input += text_line;
        expected += dumped;
    }
    EXPECT_EQ(dump(input), expected);
}

} // namespace
