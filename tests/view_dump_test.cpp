#include "view_dump.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_sink.hpp"
#include "view_run.hpp"

namespace {

using namespace std::string_literals;
using sjdump::text_encoding;

std::string red(const std::string& s) { return "\x1B[31m" + s + "\x1B[39m"; }
std::string cyan(const std::string& s) { return "\x1B[36m" + s + "\x1B[39m"; }

// The cells of n bytes 41 ('A').
std::string cells_of_a(std::size_t n) {
    std::string cells;
    for (std::size_t i = 0; i < n; ++i) cells += " 41";
    return cells;
}

// A character that the 12-byte edge cuts has its colour on the first line's
// cells too: red when the next line's bytes prove it to be none, as every
// cell of a byte that is no character is, its placeholder on the line that
// holds its last byte; cyan when it is a control. The same whatever the
// reads' sizes.
TEST(view_dump, a_cut_character_has_its_first_cells_in_its_colour) {
    const std::string a10(10, 'A'), a11(11, 'A');
    struct row {
        const char* name;
        text_encoding encoding;
        std::string input, shown;
    };
    const row rows[] = {
        {"shift_jis_lead_then_a_byte_that_makes_no_pair", text_encoding::cp932,
         a11 + "\x81\xFD\x42\n",
         cells_of_a(11) + " " + red("81") + " " + a11 + " \r\n" + //
             " " + red("FD") + " 42 0A" + std::string(29, ' ') + red("\uFFFD") + "B\r\n"},
        {"utf8_start_broken_on_the_next_line", text_encoding::utf8, a10 + "\xF0\x9F\x98\x41\x42\n",
         cells_of_a(10) + " " + red("F0") + " " + red("9F") + " " + a10 + "  \r\n" + //
             " " + red("98") + " 41 42 0A" + std::string(26, ' ') + red("\uFFFD") + "AB\r\n"},
        // Proven broken by the end of the input: the placeholder on the
        // line that holds its last byte.
        {"utf8_start_then_the_end", text_encoding::utf8, a10 + "\xF0\x9F\x98",
         cells_of_a(10) + " " + red("F0") + " " + red("9F") + " " + a10 + "  \r\n" + //
             " " + red("98") + std::string(34, ' ') + red("\uFFFD") + "\r\n"},
        // No character of the line that cut it alone: its placeholder there.
        {"shift_jis_lead_then_ascii_that_makes_no_pair", text_encoding::cp932, a11 + "\x85@\n",
         cells_of_a(11) + " " + red("85") + " " + a11 + red("\uFFFD") + "\r\n" + //
             " 40 0A" + std::string(32, ' ') + "@\r\n"},
        // A control (NEL, U+0085) cut by the edge: its cells cyan on both
        // lines, its mark on the second.
        {"utf8_c1_control_cut", text_encoding::utf8, a11 + "\xC2\x85\n",
         cells_of_a(11) + " " + cyan("C2") + " " + a11 + " \r\n" + //
             " " + cyan("85") + " 0A" + std::string(32, ' ') + cyan("\u25AF") + "\r\n"},
        // A character: whole on the next line, nothing red.
        {"shift_jis_character_cut", text_encoding::cp932, a11 + "\x93\xFA\n",
         cells_of_a(11) + " 93 " + a11 + " \r\n" + //
             " FA 0A" + std::string(32, ' ') + "\u65E5\r\n"},
    };
    for (const row& r : rows) {
        for (std::size_t block :
             {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{1000}}) {
            EXPECT_EQ(view_of(r.input, r.encoding, true, block), r.shown) << r.name << " " << block;
        }
    }
}

// A source of scripted blocks whose reads after the first would wait, and
// that notes what the sink holds at each read.
struct slow_source {
    std::vector<std::string> blocks;
    const memory_sink* sink;
    std::size_t next = 0;
    std::vector<std::string> seen; // the sink's bytes at each read

    static long read(void* context, unsigned char* buf, std::size_t size) {
        auto& self = *static_cast<slow_source*>(context);
        self.seen.push_back(self.sink->data);
        if (self.next == self.blocks.size()) return 0;
        const std::string& block = self.blocks[self.next++];
        std::size_t n = block.size() < size ? block.size() : size;
        block.copy(reinterpret_cast<char*>(buf), n);
        return static_cast<long>(n);
    }
    static bool would_wait(void* context) { return static_cast<slow_source*>(context)->next > 0; }
};

// A line whose cut character the next byte decided goes out before a slow
// input's next read waits; one that waits for its deciding byte does not.
TEST(view_dump, a_decided_line_goes_out_before_a_slow_read) {
    const std::string line1 = " 41 42 43 44 45 46 47 48 49 4A 4B 93 ABCDEFGHIJK \r\n";
    struct row {
        const char* name;
        std::vector<std::string> blocks;
        std::string seen_at_second_read;
    };
    const row rows[] = {
        {"decided_by_its_trail", {"ABCDEFGHIJK\x93\xFA"s, "\x96\x7B\n"s}, line1},
        {"waiting_for_its_trail", {"ABCDEFGHIJK\x93"s, "\xFA\x96\x7B\n"s}, ""},
        {"a_whole_line",
         {"ABCDEFGHIJKL"s, "\n"s},
         " 41 42 43 44 45 46 47 48 49 4A 4B 4C ABCDEFGHIJKL\r\n"},
    };
    for (const row& r : rows) {
        for (bool colour : {false, true}) {
            memory_sink sink;
            slow_source src{r.blocks, &sink, 0, {}};
            static sjdump::text_input in;
            open_source(
                in, sjdump::byte_source{slow_source::read, &src, nullptr, slow_source::would_wait});
            static sjdump::output_channel out;
            open_memory_channel(out, sink);
            sjdump::dump_view(in, sjdump::input_cursor{}, out, text_encoding::cp932, colour);
            flush(out);
            ASSERT_GE(src.seen.size(), 2U) << r.name;
            EXPECT_EQ(src.seen[1], r.seen_at_second_read) << r.name << " " << colour;
            EXPECT_EQ(sink.data.substr(0, r.seen_at_second_read.size()), r.seen_at_second_read);
        }
    }
}

} // namespace
