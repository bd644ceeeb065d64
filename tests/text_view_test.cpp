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
// left out) and whether it closed full (its cut character may go on). As
// the program does, a full line whose cut character the next line's first
// byte, or the end, shows to be none is shown again as a last line.
std::string view_lines(const std::vector<std::pair<std::string, bool>>& lines,
                       text_encoding encoding, bool colour = false) {
    sjdump::text_column column;
    column.encoding = encoding;
    column.colour = colour;
    std::vector<std::string> shown;
    auto show = [&](const std::string& bytes, bool full) {
        sjdump::view_line_bytes line{};
        std::memcpy(line.data(), bytes.data(), bytes.size());
        unsigned char out[sjdump::VIEW_TEXT_ROOM];
        std::array<sjdump::char_kind, 12> kinds{};
        std::size_t n = colour ? sjdump::view_coloured_text(column, line, bytes.size(), full, out,
                                                            kinds.data())
                               : sjdump::view_text(column, line, bytes.size(), full, out);
        return std::string(reinterpret_cast<const char*>(out), n);
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& [bytes, full] = lines[i];
        if (column.carry.len > 0 && !bytes.empty() &&
            !sjdump::carry_goes_on(column, static_cast<unsigned char>(bytes[0]))) {
            sjdump::show_cut_line_again(column);
            shown.back() = show(lines[i - 1].first, false);
        }
        shown.push_back(show(bytes, full));
    }
    if (column.carry.len > 0) {
        sjdump::show_cut_line_again(column);
        shown.back() = show(lines.back().first, false);
    }
    std::string joined;
    for (const std::string& text : shown) joined += text + "|";
    return joined;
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

// Nothing of a file acts on the terminal, hides, or moves other text: each
// control byte is its control picture (U+2400 + the byte, U+2421 for DEL),
// a C1 control in UTF-8 is U+25AF, and each character that shows nothing
// or changes the order or flow of a line is U+25CC; all of them one column.
TEST(text_view, controls_and_hidden_characters_show_as_visible_marks) {
    for (auto encoding : {SJIS, UTF8}) {
        for (unsigned b = 0; b < 0x20; ++b) {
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
    const char* hidden[] = {"\u061C", "\u200B", "\u200C", "\u200D", "\u200E", "\u200F",
                            "\u2028", "\u2029", "\u202A", "\u202B", "\u202C", "\u202D",
                            "\u202E", "\u2060", "\u2066", "\u2067", "\u2068", "\u2069",
                            "\uFEFF", "\u00AD", "\u2061", "\u3164", "\U000E0041"};
    for (const char* h : hidden) {
        EXPECT_EQ(view_lines({{"a"s + h + "z", false}}, UTF8), "a\u25CCz|") << h;
    }
    // Right-to-left override: the characters stay in the file's order.
    EXPECT_EQ(view_lines({{"\u202Eabc\u202C"s, false}}, UTF8), "\u25CCabc\u25CC|");
    // Beside them, what is shown as it is: text, a real U+FFFD, a
    // variation selector after a kanji, the ideographic space.
    EXPECT_EQ(view_lines({{"\u845B\uFE00\u3000\uFFFD"s, false}}, UTF8), "\u845B\uFE00\u3000\uFFFD|");
}

// In colour, each mark and placeholder stands between an escape that sets
// the terminal's own red or cyan and one that sets its colour back.
TEST(text_view, marks_and_placeholders_in_colour) {
    const std::string cyan = "\x1B[36m", red = "\x1B[31m", back = "\x1B[39m";
    EXPECT_EQ(view_lines({{"a\tb\x80\x82\xA0"s, false}}, SJIS, true),
              "a" + cyan + "\u2409" + back + "b" + red + "\uFFFD" + back + "\u3042|");
    EXPECT_EQ(view_lines({{"\xE2\x80\xAE\xFF"s, false}}, UTF8, true),
              cyan + "\u25CC" + back + red + "\uFFFD" + back + "|");
    // Nothing to colour: no escape.
    EXPECT_EQ(view_lines({{"\x93\xFA\x96\x7B"s, false}}, SJIS, true), "\u65E5\u672C|");
}

// Names in the view's messages: a control, a C1 control or a character that
// the view marks is '?'.
TEST(text_view, a_name_shows_marked_characters_as_question_marks) {
    struct row {
        std::string name, shown;
    };
    const row rows[] = {
        {"c1\xC2\x9B" "31mred\xC2\x85.txt", "c1?31mred?.txt"},
        {"evil\u202Etxt.exe", "evil?txt.exe"},
        {"a\tb\x1B" "c\x7F", "a?b?c?"},
        {"\uFEFF\u65E5\u672C\u200B.txt", "?\u65E5\u672C?.txt"},
        {"caf\u00E9.txt", "caf\u00E9.txt"},
    };
    for (const row& r : rows) {
        std::string text = r.name;
        auto* p = reinterpret_cast<unsigned char*>(text.data());
        text.resize(sjdump::hide_marked_characters(p, text.size()));
        EXPECT_EQ(text, r.shown);
    }
}

// UTF-8 out, at the edges of each length, the expected bytes written out.
TEST(text_view, put_utf8_writes_each_length_to_its_edges) {
    struct row {
        std::uint32_t code_point;
        std::string utf8;
    };
    const row rows[] = {
        {0x7F, "\x7F"},           {0x80, "\xC2\x80"},         {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},  {0xFFFF, "\xEF\xBF\xBF"},    {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const row& r : rows) {
        unsigned char out[4];
        std::size_t n = sjdump::put_utf8(r.code_point, out);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), n), r.utf8) << r.code_point;
    }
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

// The text column of code page 932 agrees with decode_char, which the names
// use, for every pair of bytes: inside a line, and across the edge of a full
// line, where a lead byte goes on to the next line when the byte after it
// is beyond ASCII or makes a character with it, and is U+FFFD on its own
// line when it is not.
TEST(text_view, every_pair_of_code_page_932_bytes_reads_as_decode_char_reads_it) {
    for (unsigned first = 0; first < 256; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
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

// The encoding of a first block: the byte order mark, else what each
// reading makes of the bytes beyond ASCII.
TEST(text_view, the_encoding_is_found_by_the_evidence) {
    const std::string nihongo = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"; // 日本語, UTF-8
    const std::string tekisuto = "\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88"; // テキスト
    struct row {
        const char* name;
        std::string block;
        text_encoding encoding;
    };
    const row rows[] = {
        {"mark", "\xEF\xBB\xBF" "ABC", UTF8},
        {"mark_before_shift_jis", "\xEF\xBB\xBF\x93\xFA", UTF8},
        {"ascii_alone", "plain ASCII\r\n", SJIS},
        {"empty", "", SJIS},
        {"utf8_japanese", nihongo + "\r\n", UTF8},
        {"utf8_japanese_without_line_end", nihongo, UTF8},
        {"shift_jis_japanese", "\x93\xFA\x96\x7B\x8C\xEA\r\n", SJIS},
        {"shift_jis_a", "\x82\xA0", SJIS},
        // A few stray bytes do not turn a file.
        {"utf8_with_a_stray_byte", nihongo + "\x93" + tekisuto + "\r\n", UTF8},
        {"utf8_with_a_stray_byte_first", "\xFF" + nihongo + tekisuto, UTF8},
        // A stray byte inside a character breaks it into four placeholders:
        // one place.
        {"utf8_with_a_stray_byte_inside_a_character", nihongo + "\xE3\xFF\x81\x82" + tekisuto,
         UTF8},
        {"utf8_of_five_characters_with_two_stray_bytes",
         nihongo + "\x93\xE3\x81\x82\xE3\x81\x84\xFF", UTF8},
        {"utf8_with_stray_bytes_in_three_places",
         nihongo + "\x93" + tekisuto + "\xFF\xFE" + nihongo + "\x80" + tekisuto, UTF8},
        {"shift_jis_with_a_stray_byte", "\x93\xFA\x96\x7B\xFF\x8C\xEA\x82\xCC\r\n", SJIS},
        // A character cut by the end is no evidence.
        {"kana_te_su_to", "\xC3\xBD\xC4", SJIS},
        {"ascii_then_a_cut_character", "AB\xE6\x97", SJIS},
        // Half-width katakana alone, or two of them, which also make one
        // two-byte UTF-8 character: code page 932.
        {"one_kana", "\xB1", SJIS},
        {"one_kana_that_leads_in_utf8", "\xC3\r\n", SJIS},
        {"two_kana_that_make_utf8", "\xC3\xBD", SJIS},
        {"eight_kana_that_make_utf8", "\xC3\xBD\xC3\xBD\xC3\xBD\xC3\xBD\r\n", SJIS},
        // Two-byte UTF-8 that code page 932 breaks on, and characters of
        // four bytes alone.
        {"latin_and_cyrillic", "caf\xC3\xA9 na\xC3\xAFve \xD0\x9F\xD1\x80\xD0\xB8", UTF8},
        {"four_byte_characters", "\xF0\x9F\x98\x80\xF0\xA0\xAE\xB7", UTF8},
        // Shift-JIS whose bytes now and then make UTF-8: 語あい.
        {"shift_jis_that_makes_some_utf8", "\xE8\xAA\x82\xA0\x82\xA2", SJIS},
    };
    for (const row& r : rows) {
        EXPECT_EQ(sjdump::detect_encoding(reinterpret_cast<const unsigned char*>(r.block.data()),
                                          r.block.size()),
                  r.encoding)
            << r.name;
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

// Colour in the view alone: on a terminal unless NO_COLOR or TERM=dumb says
// no; SJDUMP_COLOR decides when it says always or never.
TEST(text_view, colour_is_for_the_view_on_a_terminal_or_when_asked) {
    using sjdump::colour_asked;
    struct row {
        const char* variable;
        bool view, terminal, no_color, dumb;
        bool colour;
    };
    const row rows[] = {
        {nullptr, true, true, false, false, true},     // the view on a terminal
        {nullptr, false, true, false, false, false},   // the bytes on a terminal
        {nullptr, true, false, false, false, false},   // the view into a pipe
        {nullptr, true, true, true, false, false},     // NO_COLOR=1
        {nullptr, true, true, false, true, false},     // TERM=dumb
        {"always", true, false, false, false, true},   // ... | less -R
        {"always", true, true, true, true, true},      // the user's own word wins
        {"always", false, true, false, false, false},  // never in the bytes
        {"never", true, true, false, false, false},
        {"ALWAYS", true, false, false, false, false},  // any other value: the rule
        {"", true, true, false, false, true},
    };
    for (const row& r : rows) {
        sjdump::colour_facts facts;
        facts.asked = sjdump::asked_colour(r.variable);
        facts.view = r.view;
        facts.terminal = r.terminal;
        facts.no_color = r.no_color;
        facts.dumb = r.dumb;
        EXPECT_EQ(sjdump::shows_colour(facts), r.colour)
            << (r.variable != nullptr ? r.variable : "(unset)") << r.view << r.terminal
            << r.no_color << r.dumb;
    }
}

TEST(text_view, sjdump_encoding_names_shift_jis_or_utf8_in_any_case_with_or_without_hyphen) {
    using sjdump::encoding_asked;
    struct row {
        const char* variable;
        encoding_asked asked;
    };
    const row rows[] = {
        {nullptr, encoding_asked::unset},      {"shift-jis", encoding_asked::cp932},
        {"Shift-JIS", encoding_asked::cp932},  {"SHIFTJIS", encoding_asked::cp932},
        {"utf-8", encoding_asked::utf8},       {"UTF8", encoding_asked::utf8},
        {"Utf-8", encoding_asked::utf8},       {"shift_jis", encoding_asked::unset},
        {"cp932", encoding_asked::unset},      {"", encoding_asked::unset},
        {"utf-8-sig", encoding_asked::unset},  {"shift-jis-and-more", encoding_asked::unset},
    };
    for (const row& r : rows) {
        EXPECT_EQ(sjdump::asked_encoding(r.variable), r.asked)
            << (r.variable != nullptr ? r.variable : "(unset)");
    }
}

// A terminal's locale: UTF-8 shows the view; so does a C locale, set or
// not, or a locale that is not installed; another character set, the
// bytes.
TEST(text_view, a_locale_that_says_nothing_is_taken_as_utf8) {
    struct row {
        const char* name;
        bool installed, utf8, c_locale;
        bool unicode;
    };
    const row rows[] = {
        {"ja_JP.UTF-8", true, true, false, true},
        {"no variable set, or LC_ALL=C", true, false, true, true},
        {"xx_YY.UTF-8, missing", false, false, true, true},
        {"ja_JP.eucJP", true, false, false, false},
        {"ja_JP.SJIS", true, false, false, false},
    };
    for (const row& r : rows) {
        sjdump::locale_facts facts;
        facts.installed = r.installed;
        facts.utf8 = r.utf8;
        facts.c_locale = r.c_locale;
        EXPECT_EQ(sjdump::locale_shows_unicode(facts), r.unicode) << r.name;
    }
}

} // namespace
