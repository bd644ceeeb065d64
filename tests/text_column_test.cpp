#include "text_column.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "encoding.hpp"
#include "marks.hpp"
#include "utf8.hpp"
#include "view_run.hpp"

namespace {

using namespace std::string_literals;
using sjdump::text_encoding;
constexpr auto SJIS = text_encoding::cp932;
constexpr auto UTF8 = text_encoding::utf8;

// Whether a byte can reach the text column: the text rules drop CR, end
// the input at Ctrl-Z, and LF ends the line.
bool reaches_the_column(unsigned b) { return b != '\n' && b != '\r' && b != 0x1A; }

// The text columns of the view of a run of dump lines, through dump_view as
// the program runs it, each followed by "|": each line's bytes (its LF left
// out) and whether it is full (no LF: 12 bytes, or the last line).
std::string view_lines(const std::vector<std::pair<std::string, bool>>& lines,
                       text_encoding encoding, bool colour = false) {
    std::string input;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        input += lines[i].first;
        if (!lines[i].second && i + 1 < lines.size()) input += "\n";
    }
    std::string out = view_of(input, encoding, colour);
    std::string joined;
    std::size_t at = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::size_t end = out.find("\r\n", at);
        if (end == std::string::npos) return joined + "(missing line)";
        bool at_lf = !lines[i].second && i + 1 < lines.size();
        std::size_t len = lines[i].first.size() + (at_lf ? 1 : 0);
        joined += text_of_line(out.substr(at, end - at), len, at_lf) + "|";
        at = end + 2;
    }
    if (at != out.size()) joined += "(more lines)";
    return joined;
}

TEST(text_column, each_line_shows_whole_characters) {
    const std::string ff = "\uFFFD";
    struct row {
        const char* name;
        text_encoding encoding;
        std::vector<std::pair<std::string, bool>> lines;
        std::string shown;
    };
    const row rows[] = {
        {"twelve_ascii", SJIS, {{"0123456789AB", true}}, "0123456789AB|"},
        {"kanji_cut_at_the_edge",
         SJIS,
         {{"ABCDEFGHIJK\x93"s, true}, {"\xFA\x96\x7B"s, false}},
         "ABCDEFGHIJK |\u65E5\u672C|"},
        // A lead byte whose trail never comes: its U+FFFD on its own line.
        {"cut_then_not_a_trail",
         SJIS,
         {{"ABCDEFGHIJK\x93"s, true}, {" A"s, false}},
         "ABCDEFGHIJK" + ff + "| A|"},
        {"cut_then_the_end", SJIS, {{"ABCDEFGHIJK\x93"s, true}}, "ABCDEFGHIJK" + ff + "|"},
        {"cut_then_a_byte_beyond_ascii_that_makes_no_pair",
         SJIS,
         {{"ABCDEFGHIJK\x82"s, true}, {"\xFCK"s, false}},
         "ABCDEFGHIJK |" + ff + "K|"},
        {"cut_utf8_then_not_a_continuation",
         UTF8,
         {{"ABCDEFGHIJ\xE6\x97"s, true}, {"Z"s, false}},
         "ABCDEFGHIJ" + ff + "|Z|"},
        {"cut_utf8_then_the_end", UTF8, {{"ABCDEFGHIJK\xE6"s, true}}, "ABCDEFGHIJK" + ff + "|"},
        {"lead_before_lf", SJIS, {{"A\x93"s, false}}, "A" + ff + "|"},
        {"halfwidth_katakana", SJIS, {{"\xB1\xB2\xDF"s, false}}, "\uFF71\uFF72\uFF9F|"},
        {"no_character_bytes",
         SJIS,
         {{"\x80\xA0\xFD\xFE\xFF"s, false}},
         ff + ff + ff + ff + ff + "|"},
        // A lead byte and a byte that make no character: the byte is read
        // again when it is ASCII, else it goes with the lead.
        {"pair_that_is_no_character", SJIS, {{"\x85\x40X"s, false}}, ff + "@X|"},
        {"lead_then_a_byte_beyond_ascii_that_makes_no_pair",
         SJIS,
         {{"\x82\xFC\x4B"s, false}},
         ff + "K|"},
        {"lead_then_a_byte_past_the_trails", SJIS, {{"\x82\xFFK"s, false}}, ff + "K|"},
        {"lead_then_a_control", SJIS, {{"\x82\x1BK"s, false}}, ff + "\u241BK|"},
        {"ibm_extension_and_its_nec_copy", SJIS, {{"\xFA\x40\xEE\xEF"s, false}}, "\u2170\u2170|"},
        {"bom_shows_nothing_at_the_start",
         UTF8,
         {{"\xEF\xBB\xBF"
           "AB"s,
           false}},
         "AB|"},
        {"bom_is_a_mark_past_the_start",
         UTF8,
         {{"A\xEF\xBB\xBFx"s, false}, {"\xEF\xBB\xBF"s, false}},
         "A\u25CCx|\u25CC|"},
        {"bom_after_an_ascii_first_line",
         UTF8,
         {{"ABCDEFGHIJKL"s, true}, {"\xEF\xBB\xBF"s, false}},
         "ABCDEFGHIJKL|\u25CC|"},
        {"broken_sequence_is_one_placeholder", UTF8, {{"\xE6\x97Z"s, false}}, ff + "Z|"},
        {"lone_continuation", UTF8, {{"\x80Z"s, false}}, ff + "Z|"},
        {"overlong_and_surrogate",
         UTF8,
         {{"\xC0\xAF\xED\xA0\x80"s, false}},
         ff + ff + ff + ff + ff + "|"},
        {"invalid_bytes", UTF8, {{"\xFE\xFF\xF5"s, false}}, ff + ff + ff + "|"},
        // F5 would lead a character beyond U+10FFFF: no lead, so each byte
        // of the four is a U+FFFD of its own.
        {"f5_leads_nothing",
         UTF8,
         {{"A\xF5\x80\x80\x80Z"s, false}},
         "A" + ff + ff + ff + ff + "Z|"},
        // The first and the last character of each length, written back
        // as the same bytes (U+0080 to U+009F are C1 controls, shown as a
        // mark: the first of two bytes shown as itself is U+00A0).
        {"first_of_each_length",
         UTF8,
         {{"\xC2\xA0\xE0\xA0\x80"s, false}, {"\xF0\x90\x80\x80"s, false}},
         "\xC2\xA0\xE0\xA0\x80|\xF0\x90\x80\x80|"},
        {"last_of_each_length",
         UTF8,
         {{"\xDF\xBF\xEF\xBF\xBF"s, false}, {"\xF4\x8F\xBF\xBF"s, false}},
         "\xDF\xBF\xEF\xBF\xBF|\xF4\x8F\xBF\xBF|"},
        {"cut_at_end_of_input", UTF8, {{"A\xE6\x97"s, false}}, "A" + ff + "|"},
    };
    for (const row& r : rows) EXPECT_EQ(view_lines(r.lines, r.encoding), r.shown) << r.name;
}

TEST(text_column, controls_and_hidden_characters_show_as_visible_marks) {
    for (auto encoding : {SJIS, UTF8}) {
        for (unsigned b = 0; b < 0x20; ++b) {
            if (!reaches_the_column(b)) continue;
            const std::string picture = {'\xE2', '\x90', static_cast<char>(0x80 + b)};
            EXPECT_EQ(view_lines({{"a"s + static_cast<char>(b) + "z", false}}, encoding),
                      "a" + picture + "z|")
                << b;
        }
        EXPECT_EQ(view_lines({{"a\x7Fz"s, false}}, encoding), "a\u2421z|");
        // A line of controls alone, and a control after 8 ASCII bytes.
        EXPECT_EQ(view_lines({{"\t\t\x1B[2J"s, false}}, encoding), "\u2409\u2409\u241B[2J|");
        EXPECT_EQ(view_lines({{"ABCDEFGH\x08XY"s, false}}, encoding), "ABCDEFGH\u2408XY|");
    }
    for (unsigned c = 0x80; c < 0xA0; ++c) {
        const std::string c1 = {'\xC2', static_cast<char>(c)};
        EXPECT_EQ(view_lines({{"a" + c1 + "z", false}}, UTF8), "a\u25AFz|") << c;
    }
    const char* hidden[] = {"\u061C", "\u200B", "\u200C", "\u200D", "\u200E",    "\u200F",
                            "\u2028", "\u2029", "\u202A", "\u202B", "\u202C",    "\u202D",
                            "\u202E", "\u2060", "\u2066", "\u2067", "\u2068",    "\u2069",
                            "\uFEFF", "\u00AD", "\u2061", "\u3164", "\U000E0041"};
    for (const char* h : hidden) {
        EXPECT_EQ(view_lines({{"a"s + h + "z", false}}, UTF8), "a\u25CCz|") << h;
    }
    // Right-to-left override: the characters stay in the file's order.
    EXPECT_EQ(view_lines({{"\u202Eabc\u202C"s, false}}, UTF8), "\u25CCabc\u25CC|");
    // Beside them, what is shown as it is: text, a real U+FFFD, a
    // variation selector after a kanji, the ideographic space.
    EXPECT_EQ(view_lines({{"\u845B\uFE00\u3000\uFFFD"s, false}}, UTF8),
              "\u845B\uFE00\u3000\uFFFD|");
}

TEST(text_column, marks_and_placeholders_in_colour) {
    const std::string cyan = "\x1B[36m", red = "\x1B[31m", back = "\x1B[39m";
    EXPECT_EQ(view_lines({{"a\tb\x80\x82\xA0"s, false}}, SJIS, true),
              "a" + cyan + "\u2409" + back + "b" + red + "\uFFFD" + back + "\u3042|");
    EXPECT_EQ(view_lines({{"\xE2\x80\xAE\xFF"s, false}}, UTF8, true),
              cyan + "\u25CC" + back + red + "\uFFFD" + back + "|");
    // Nothing to colour: no escape.
    EXPECT_EQ(view_lines({{"\x93\xFA\x96\x7B"s, false}}, SJIS, true), "\u65E5\u672C|");
}

TEST(text_column, utf8_characters_cut_at_each_place) {
    for (const std::string& ch : {"\u65E5"s, "\U0001F600"s}) {
        for (std::size_t before = 1; before < ch.size(); ++before) {
            std::string first = std::string(12 - before, 'a') + ch.substr(0, before);
            std::string shown = view_lines({{first, true}, {ch.substr(before) + "z", false}}, UTF8);
            EXPECT_EQ(shown,
                      std::string(12 - before, 'a') + std::string(before, ' ') + "|" + ch + "z|")
                << ch.size() << " " << before;
        }
    }
}

// What the characters of bytes read as, one by one with decode_char and
// shown_as: a character cut by the end of the bytes, like one that is no
// character, is one U+FFFD; the bytes are not the file's start.
std::string decoded_one_by_one(const std::string& bytes, text_encoding encoding) {
    std::string shown;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < bytes.size();) {
        sjdump::decoded d = sjdump::decode_char(p + i, bytes.size() - i, encoding);
        unsigned char utf8[4];
        std::uint32_t cp = d.state == sjdump::decoded::ok ? d.code_point : 0xFFFD;
        cp = sjdump::shown_as(cp).code_point;
        shown.append(reinterpret_cast<const char*>(utf8), sjdump::put_utf8(cp, utf8));
        i += d.len;
    }
    return shown;
}

TEST(text_column, every_pair_of_code_page_932_bytes_reads_as_decode_char_reads_it) {
    for (unsigned first = 0; first < 256; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
            if (!reaches_the_column(first) || !reaches_the_column(second)) continue;
            const std::string pair{static_cast<char>(first), static_cast<char>(second)};
            ASSERT_EQ(view_lines({{"a" + pair + "z", false}}, SJIS),
                      decoded_one_by_one("a" + pair + "z", SJIS) + "|")
                << std::hex << first << " " << second;
            const std::string before(11, 'a');
            const auto* bytes = reinterpret_cast<const unsigned char*>(pair.data());
            bool lead = sjdump::decode_char(bytes, 1, SJIS).state == sjdump::decoded::cut;
            bool goes_on = lead && (second >= 0x80 || sjdump::decode_char(bytes, 2, SJIS).state ==
                                                          sjdump::decoded::ok);
            std::string shown = goes_on ? before + " |" + decoded_one_by_one(pair + "z", SJIS) + "|"
                                        : decoded_one_by_one(before + pair[0], SJIS) + "|" +
                                              decoded_one_by_one(pair.substr(1) + "z", SJIS) + "|";
            ASSERT_EQ(view_lines({{before + pair[0], true}, {pair.substr(1) + "z", false}}, SJIS),
                      shown)
                << std::hex << first << " " << second;
        }
    }
}

TEST(text_column, every_three_bytes_from_0xe0_to_0xef_read_as_decode_char_reads_them) {
    for (unsigned first = 0xE0; first <= 0xEF; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
            for (unsigned third = 0; third < 256; ++third) {
                if (!reaches_the_column(second) || !reaches_the_column(third)) continue;
                const std::string bytes = "a"s + static_cast<char>(first) +
                                          static_cast<char>(second) + static_cast<char>(third) +
                                          "z";
                ASSERT_EQ(view_lines({{bytes, false}}, UTF8), decoded_one_by_one(bytes, UTF8) + "|")
                    << std::hex << first << " " << second << " " << third;
            }
        }
    }
}

} // namespace
