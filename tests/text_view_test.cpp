#include "text_view.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using namespace std::string_literals;
using sjdump::text_encoding;
constexpr auto SJIS = text_encoding::cp932;
constexpr auto UTF8 = text_encoding::utf8;

// The text columns of consecutive dump lines: each line's bytes (its LF
// left out) and whether it closed full (its cut character may go on).
std::string view_lines(const std::vector<std::pair<std::string, bool>>& lines,
                       text_encoding encoding) {
    sjdump::view_carry carry;
    std::string shown;
    for (const auto& [bytes, full] : lines) {
        sjdump::view_line_bytes line{};
        std::memcpy(line.data(), bytes.data(), bytes.size());
        unsigned char out[sjdump::VIEW_TEXT_ROOM];
        std::size_t n = sjdump::view_text(carry, line, bytes.size(), encoding, full, out);
        shown += std::string(reinterpret_cast<const char*>(out), n) + "|";
    }
    return shown;
}

// A character cut by the 12-byte edge is shown once, whole, on the line
// that holds its last byte, with a space for each of its bytes on the line
// before; a byte that is no character is one U+FFFD, never a wrong one.
TEST(text_view, each_line_shows_whole_characters) {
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
        {"cut_then_not_a_trail",
         SJIS,
         {{"ABCDEFGHIJK\x93"s, true}, {" A"s, false}},
         "ABCDEFGHIJK |" + ff + " A|"},
        {"lead_before_lf", SJIS, {{"A\x93"s, false}}, "A" + ff + "|"},
        {"halfwidth_katakana", SJIS, {{"\xB1\xB2\xDF"s, false}}, "\uFF71\uFF72\uFF9F|"},
        {"no_character_bytes",
         SJIS,
         {{"\x80\xA0\xFD\xFE\xFF"s, false}},
         ff + ff + ff + ff + ff + "|"},
        {"pair_that_is_no_character", SJIS, {{"\x85\x40X"s, false}}, ff + "@X|"},
        {"controls_as_they_are", SJIS, {{"a\tb\0c\x1B"s, false}}, "a\tb\0c\x1B|"s},
        {"ibm_extension_and_its_nec_copy", SJIS, {{"\xFA\x40\xEE\xEF"s, false}}, "\u2170\u2170|"},
        {"bom_shows_nothing",
         UTF8,
         {{"\xEF\xBB\xBF"
           "AB"s,
           false}},
         "AB|"},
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
        // as the same bytes.
        {"first_of_each_length",
         UTF8,
         {{"\xC2\x80\xE0\xA0\x80"s, false}, {"\xF0\x90\x80\x80"s, false}},
         "\xC2\x80\xE0\xA0\x80|\xF0\x90\x80\x80|"},
        {"last_of_each_length",
         UTF8,
         {{"\xDF\xBF\xEF\xBF\xBF"s, false}, {"\xF4\x8F\xBF\xBF"s, false}},
         "\xDF\xBF\xEF\xBF\xBF|\xF4\x8F\xBF\xBF|"},
        {"cut_at_end_of_input", UTF8, {{"A\xE6\x97"s, false}}, "A" + ff + "|"},
    };
    for (const row& r : rows) EXPECT_EQ(view_lines(r.lines, r.encoding), r.shown) << r.name;
}

// 3- and 4-byte characters cut at each place: the bytes before the edge are
// spaces, the character comes whole on the next line.
TEST(text_view, utf8_characters_cut_at_each_place) {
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

// What the characters of bytes read as, one by one with decode_char: a
// character cut by the end of the bytes, like one that is no character, is
// one U+FFFD; a byte order mark is nothing.
std::string decoded_one_by_one(const std::string& bytes, text_encoding encoding) {
    std::string shown;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < bytes.size();) {
        sjdump::decoded d = sjdump::decode_char(p + i, bytes.size() - i, encoding);
        unsigned char utf8[4];
        std::uint32_t cp = d.state == sjdump::decoded::ok ? d.code_point : 0xFFFD;
        if (cp != 0xFEFF) { // a byte order mark shows nothing
            shown.append(reinterpret_cast<const char*>(utf8), sjdump::put_utf8(cp, utf8));
        }
        i += d.len;
    }
    return shown;
}

// The text column of code page 932 agrees with decode_char, which the names
// use, for every pair of bytes: inside a line, and across the edge of a full
// line, where a lead byte goes on to the next line whatever follows it.
TEST(text_view, every_pair_of_code_page_932_bytes_reads_as_decode_char_reads_it) {
    for (unsigned first = 0; first < 256; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
            const std::string pair{static_cast<char>(first), static_cast<char>(second)};
            ASSERT_EQ(view_lines({{"a" + pair + "z", false}}, SJIS),
                      decoded_one_by_one("a" + pair + "z", SJIS) + "|")
                << std::hex << first << " " << second;
            const std::string before(11, 'a');
            const auto* lead = reinterpret_cast<const unsigned char*>(pair.data());
            bool goes_on = sjdump::decode_char(lead, 1, SJIS).state == sjdump::decoded::cut;
            std::string shown = goes_on ? before + " |" + decoded_one_by_one(pair + "z", SJIS) + "|"
                                        : decoded_one_by_one(before + pair[0], SJIS) + "|" +
                                              decoded_one_by_one(pair.substr(1) + "z", SJIS) + "|";
            ASSERT_EQ(view_lines({{before + pair[0], true}, {pair.substr(1) + "z", false}}, SJIS),
                      shown)
                << std::hex << first << " " << second;
        }
    }
}

// The text column of UTF-8 agrees with decode_char for every three bytes
// that start with 0xE0 to 0xEF, the characters of three bytes and all the
// ways to break them.
TEST(text_view, every_three_bytes_from_0xe0_to_0xef_read_as_decode_char_reads_them) {
    for (unsigned first = 0xE0; first <= 0xEF; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
            for (unsigned third = 0; third < 256; ++third) {
                const std::string bytes = "a"s + static_cast<char>(first) +
                                          static_cast<char>(second) + static_cast<char>(third) +
                                          "z";
                ASSERT_EQ(view_lines({{bytes, false}}, UTF8), decoded_one_by_one(bytes, UTF8) + "|")
                    << std::hex << first << " " << second << " " << third;
            }
        }
    }
}

TEST(text_view, the_encoding_is_utf8_by_its_mark_or_by_well_formed_bytes_beyond_ascii) {
    struct row {
        std::string block;
        bool more_may_follow;
        text_encoding encoding;
    };
    const row rows[] = {
        {"\xEF\xBB\xBF"
         "ABC",
         false, UTF8},
        {"\xEF\xBB\xBF\x93\xFA", false, UTF8}, // the mark decides
        {"plain ASCII\r\n", false, SJIS},      // nothing to tell: code page 932
        {"", false, SJIS},
        {"\xE6\x97\xA5\xE6\x9C\xAC\r\n", false, UTF8},
        {"\x93\xFA\x96\x7B\r\n", false, SJIS}, // Shift-JIS is no UTF-8
        {"\xE6\x97\xA5\x93\xFA", false, SJIS}, // one byte that is no UTF-8 is enough
        {"AB\xE6\x97", true, UTF8},            // cut by the block's end, more to come
        {"AB\xE6\x97", false, SJIS},           // the file ends there
        {"\x82\xA0", false, SJIS},             // あ in Shift-JIS
        // Characters of two bytes, and of four, count as much as those of three.
        {"caf\xC3\xA9 na\xC3\xAFve \xD0\x9F\xD1\x80\xD0\xB8", false, UTF8}, // café naïve При
        {"\xF0\x9F\x98\x80\xF0\xA0\xAE\xB7", false, UTF8},                  // U+1F600 U+20BB7
    };
    for (const row& r : rows) {
        EXPECT_EQ(sjdump::detect_encoding(reinterpret_cast<const unsigned char*>(r.block.data()),
                                          r.block.size(), r.more_may_follow),
                  r.encoding)
            << r.block;
    }
}

// The view on a terminal that shows Unicode, or when asked for; the bytes
// everywhere else.
TEST(text_view, the_view_is_for_a_terminal_that_shows_it_or_when_asked) {
    using sjdump::view_asked;
    struct row {
        const char* variable;
        bool terminal, shows_unicode;
        bool text;
    };
    const row rows[] = {
        {nullptr, true, true, true},    // a UTF-8 terminal, a Windows console
        {nullptr, true, false, false},  // a terminal in the C locale
        {nullptr, false, false, false}, // a file or a pipe
        {"text", false, false, true},   // SJDUMP_VIEW=text sjdump f | less
        {"text", true, false, true},    {"bytes", true, true, false}, // the bytes on a terminal too
        {"", true, true, true},                                       // any other value: the rule
        {"TEXT", false, false, false},  {"other", true, true, true},
    };
    for (const row& r : rows) {
        sjdump::view_facts facts;
        facts.asked = sjdump::asked_view(r.variable);
        facts.terminal = r.terminal;
        facts.shows_unicode = r.shows_unicode;
        EXPECT_EQ(sjdump::shows_text(facts), r.text)
            << (r.variable != nullptr ? r.variable : "(unset)") << r.terminal << r.shows_unicode;
    }
}

} // namespace
