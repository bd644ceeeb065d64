/*
 * Checks how sjdump turns its environment and terminal into an output mode. asked_encoding,
 * asked_view and asked_colour map a variable's raw value, null included, to a request, and
 * ignored_of flags each variable that is set but not recognised. locale_shows_unicode and
 * locale_charset read locale facts into the character set a terminal shows. output_mode_of
 * combines those view_facts with the variables to decide whether the view is shown, whether it is
 * coloured, its character set and its encoding.
 */
#include "output_mode.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// Each variable's values in any case, the spaces around them trimmed;
// unset, empty or spaces alone is unset, and said by no line; any other
// value is unset too, and said.
TEST(output_mode, the_variables_take_their_values_as_people_spell_them) {
    using sjdump::colour_asked;
    using sjdump::encoding_asked;
    using sjdump::view_asked;
    // Short names keep each table row on one line.
    constexpr auto SJIS = encoding_asked::cp932;
    constexpr auto UTF8 = encoding_asked::utf8;
    constexpr auto NONE = encoding_asked::unset;
    // encoding_ignored is whether ignored_of should report this value as one it could not use.
    struct row {
        const char* value;
        encoding_asked encoding;
        bool encoding_ignored;
    };
    // Case and outer whitespace never matter, but inner separators do: "shift jis" and "sjis x"
    // are refused while "shift-jis" is taken. A longer name that begins with a known one, like
    // "utf-8-sig", is refused rather than cut short.
    const row encodings[] = {
        {nullptr, NONE, false},
        {"", NONE, false},
        {"  ", NONE, false},
        {"Shift_JIS", SJIS, false},
        {"shift_jis", SJIS, false},
        {"shift-jis", SJIS, false},
        {"Shift-JIS", SJIS, false},
        {"SHIFTJIS", SJIS, false},
        {"sjis", SJIS, false},
        {"SJIS", SJIS, false},
        {"cp932", SJIS, false},
        {"CP932", SJIS, false},
        {"ms932", SJIS, false},
        {"Windows-31J", SJIS, false},
        {"csShiftJIS", SJIS, false},
        {"MS_Kanji", SJIS, false},
        {"x-sjis", SJIS, false},
        {" Shift_JIS ", SJIS, false},
        {"\tsjis", SJIS, false},
        {"utf-8", UTF8, false},
        {"UTF-8", UTF8, false},
        {"Utf-8", UTF8, false},
        {"UTF8", UTF8, false},
        {"unicode-1-1-utf-8", UTF8, false},
        {"Unicode11UTF8", UTF8, false},
        {"unicode20utf8", UTF8, false},
        {"x-unicode20utf8", UTF8, false},
        {"utf-8  ", UTF8, false},
        {"u-t-f-8", UTF8, false},
        {"utf-8-sig", NONE, true},
        {"shift-jis-and-more", NONE, true},
        {"euc-jp", NONE, true},
        {"sjis x", NONE, true},
        {"shift jis", NONE, true},
    };
    // Each value goes through both the direct parse and ignored_of; with only the encoding field
    // set, the view and colour flags must stay false.
    for (const row& r : encodings) {
        const char* shown = r.value != nullptr ? r.value : "(unset)";
        EXPECT_EQ(sjdump::asked_encoding(r.value), r.encoding) << shown;
        sjdump::mode_variables variables;
        variables.encoding = r.value;
        sjdump::ignored_variables ignored = sjdump::ignored_of(variables);
        EXPECT_EQ(ignored.encoding, r.encoding_ignored) << shown;
        EXPECT_FALSE(ignored.view || ignored.colour) << shown;
    }
    struct other_row {
        const char* value;
        view_asked view;
        colour_asked colour;
    };
    // One value is fed to both the view and the colour parser, so a word one takes is unset for
    // the other: "text" gives view text and colour unset, and "te xt" is neither.
    const other_row others[] = {
        {nullptr, view_asked::unset, colour_asked::unset},
        {"", view_asked::unset, colour_asked::unset},
        {"text", view_asked::text, colour_asked::unset},
        {"TEXT", view_asked::text, colour_asked::unset},
        {" Text\t", view_asked::text, colour_asked::unset},
        {"bytes", view_asked::bytes, colour_asked::unset},
        {"BYTES ", view_asked::bytes, colour_asked::unset},
        {"always", view_asked::unset, colour_asked::always},
        {"ALWAYS", view_asked::unset, colour_asked::always},
        {" Never", view_asked::unset, colour_asked::never},
        {"other", view_asked::unset, colour_asked::unset},
        {"te xt", view_asked::unset, colour_asked::unset},
    };
    for (const other_row& r : others) {
        const char* shown = r.value != nullptr ? r.value : "(unset)";
        EXPECT_EQ(sjdump::asked_view(r.value), r.view) << shown;
        EXPECT_EQ(sjdump::asked_colour(r.value), r.colour) << shown;
        sjdump::mode_variables variables;
        variables.view = r.value;
        variables.colour = r.value;
        sjdump::ignored_variables ignored = sjdump::ignored_of(variables);
        // Null or empty counts as not set, so it is never flagged as ignored.
        bool set = r.value != nullptr && *r.value != 0;
        // Each variable is judged alone: "always" is flagged as an ignored view even though the
        // colour variable takes the same word.
        EXPECT_EQ(ignored.view, set && r.view == view_asked::unset) << shown;
        EXPECT_EQ(ignored.colour, set && r.colour == colour_asked::unset) << shown;
        EXPECT_FALSE(ignored.encoding) << shown;
    }
}

// A locale that says nothing (none, C or POSIX, or one not installed) is
// taken as UTF-8; any other shows its own set: converted where iconv
// reaches it, else ASCII.
TEST(output_mode, the_characters_of_a_terminal_by_its_locale) {
    using sjdump::view_charset;
    // name only labels a failing row; the other inputs fill locale_facts, and unicode and charset
    // are the expected results.
    struct row {
        const char* name;
        bool installed, c_locale;
        const char* codeset;
        bool converter;
        bool unicode;
        view_charset charset;
    };
    // A locale that is not installed, or the C locale, shows Unicode whatever its codeset says.
    // Otherwise only the exact codeset "UTF-8" does, so "UTF-8X" without a converter falls to
    // ascii, and any codeset with a converter is converted.
    const row rows[] = {
        {"ja_JP.UTF-8", true, false, "UTF-8", false, true, view_charset::utf8},
        {"no variable set, or LC_ALL=C", true, true, "ANSI_X3.4-1968", false, true,
         view_charset::utf8},
        {"xx_YY.UTF-8, missing", false, true, "ANSI_X3.4-1968", false, true, view_charset::utf8},
        {"ja_JP.eucJP", true, false, "EUC-JP", true, false, view_charset::converted},
        {"ja_JP.SJIS", true, false, "SHIFT_JIS", true, false, view_charset::converted},
        {"a set iconv can't reach", true, false, "X-UNKNOWN", false, false, view_charset::ascii},
        {"a name like UTF-8", true, false, "UTF-8X", false, false, view_charset::ascii},
    };
    for (const row& r : rows) {
        sjdump::locale_facts facts;
        facts.installed = r.installed;
        facts.c_locale = r.c_locale;
        facts.codeset = r.codeset;
        facts.converter = r.converter;
        EXPECT_EQ(sjdump::locale_shows_unicode(facts), r.unicode) << r.name;
        EXPECT_EQ(sjdump::locale_charset(facts), r.charset) << r.name;
    }
}

// The view on every terminal, in the characters it shows, or anywhere when
// asked for (UTF-8 outside a terminal); the bytes everywhere else. Colour
// in the view alone: on a terminal unless NO_COLOR or TERM=dumb says no;
// SJDUMP_COLOR decides when it says always or never.
TEST(output_mode, the_view_and_its_colour_by_the_facts_and_the_variables) {
    using sjdump::view_charset;
    // U, C and A abbreviate the three sets so the rows fit.
    constexpr view_charset U = view_charset::utf8;
    constexpr view_charset C = view_charset::converted;
    constexpr view_charset A = view_charset::ascii;
    // shows is the set the terminal facts report, and charset is the one the mode is expected to
    // use; they differ only when the bytes are asked for on a converted terminal.
    struct row {
        const char *view, *colour, *no_color, *term;
        bool terminal;
        view_charset shows;
        bool shows_view, shows_colour;
        view_charset charset;
    };
    // A bytes view turns off both view and colour and sets the charset to UTF-8, even on a C
    // terminal. A colour of always beats NO_COLOR and TERM=dumb but not bytes. An empty NO_COLOR
    // and any value of either variable that is not recognised leave the default rule in place.
    const row rows[] = {
        {nullptr, nullptr, nullptr, nullptr, true, U, true, true, U}, // a UTF-8 terminal, a console
        {nullptr, nullptr, nullptr, nullptr, true, C, true, true, C}, // ja_JP.SJIS, ja_JP.eucJP
        {nullptr, nullptr, nullptr, nullptr, true, A, true, true, A}, // a set beyond iconv
        {nullptr, nullptr, nullptr, nullptr, false, U, false, false, U}, // a file or a pipe
        {"text", nullptr, nullptr, nullptr, false, U, true, false, U},   // SJDUMP_VIEW=text | less
        {"text", nullptr, nullptr, nullptr, true, U, true, true, U},
        {"text", nullptr, nullptr, nullptr, true, C, true, true, C},
        {"bytes", nullptr, nullptr, nullptr, true, U, false, false, U}, // the bytes on a terminal
        {"bytes", nullptr, nullptr, nullptr, true, C, false, false, U}, // as the file has them
        {"", nullptr, nullptr, nullptr, true, U, true, true, U},        // any other value: the rule
        {"TEXT", nullptr, nullptr, nullptr, false, U, true, false, U},
        {"other", nullptr, nullptr, nullptr, true, U, true, true, U},
        {nullptr, nullptr, "1", nullptr, true, U, true, false, U}, // NO_COLOR=1
        {nullptr, nullptr, "1", nullptr, true, C, true, false, C},
        {nullptr, nullptr, "", nullptr, true, U, true, true, U},      // NO_COLOR empty
        {nullptr, nullptr, nullptr, "dumb", true, U, true, false, U}, // TERM=dumb
        {nullptr, nullptr, nullptr, "xterm", true, U, true, true, U},
        {"text", "always", nullptr, nullptr, false, U, true, true, U},   // ... | less -R
        {nullptr, "always", "1", "dumb", true, U, true, true, U},        // the user's word wins
        {"bytes", "always", nullptr, nullptr, true, U, false, false, U}, // never in the bytes
        {nullptr, "never", nullptr, nullptr, true, U, true, false, U},
        {"text", "ALWAYS", nullptr, nullptr, false, U, true, true, U},
        {"text", "sometimes", nullptr, nullptr, false, U, true, false, U}, // others: the rule
        {nullptr, "", nullptr, nullptr, true, U, true, true, U},
    };
    for (const row& r : rows) {
        sjdump::view_facts facts;
        facts.terminal = r.terminal;
        facts.charset = r.shows;
        sjdump::mode_variables variables;
        variables.view = r.view;
        variables.colour = r.colour;
        variables.no_color = r.no_color;
        variables.term = r.term;
        // The encoding is fixed here to check that output_mode_of carries it through whatever the
        // other inputs.
        variables.encoding = "utf8";
        sjdump::output_mode mode = sjdump::output_mode_of(facts, variables);
        auto shown = [](const char* v) { return v != nullptr ? v : "(unset)"; };
        // said lists every input of the row, so a failure names the case; the charset is printed
        // as its enum number.
        std::string said = std::string(shown(r.view)) + " " + shown(r.colour) + " " +
                           shown(r.no_color) + " " + shown(r.term) + " " +
                           std::to_string(r.terminal) + std::to_string(static_cast<int>(r.shows));
        EXPECT_EQ(mode.view, r.shows_view) << said;
        EXPECT_EQ(mode.colour, r.shows_colour) << said;
        EXPECT_EQ(mode.charset, r.charset) << said;
        EXPECT_EQ(mode.encoding, sjdump::encoding_asked::utf8);
    }
}

} // namespace
