#include "output_mode.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(output_mode, sjdump_encoding_names_shift_jis_or_utf8_in_any_case_with_or_without_hyphen) {
    using sjdump::encoding_asked;
    struct row {
        const char* variable;
        encoding_asked asked;
    };
    const row rows[] = {
        {nullptr, encoding_asked::unset},     {"shift-jis", encoding_asked::cp932},
        {"Shift-JIS", encoding_asked::cp932}, {"SHIFTJIS", encoding_asked::cp932},
        {"utf-8", encoding_asked::utf8},      {"UTF8", encoding_asked::utf8},
        {"Utf-8", encoding_asked::utf8},      {"shift_jis", encoding_asked::unset},
        {"cp932", encoding_asked::unset},     {"", encoding_asked::unset},
        {"utf-8-sig", encoding_asked::unset}, {"shift-jis-and-more", encoding_asked::unset},
    };
    for (const row& r : rows) {
        EXPECT_EQ(sjdump::asked_encoding(r.variable), r.asked)
            << (r.variable != nullptr ? r.variable : "(unset)");
    }
}

TEST(output_mode, a_locale_that_says_nothing_is_taken_as_utf8) {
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

// The view on a terminal that shows Unicode, or when asked for; the bytes
// everywhere else. Colour in the view alone: on a terminal unless NO_COLOR
// or TERM=dumb says no; SJDUMP_COLOR decides when it says always or never.
TEST(output_mode, the_view_and_its_colour_by_the_facts_and_the_variables) {
    struct row {
        const char *view, *colour, *no_color, *term;
        bool terminal, shows_unicode;
        bool shows_view, shows_colour;
    };
    const row rows[] = {
        {nullptr, nullptr, nullptr, nullptr, true, true, true, true}, // a UTF-8 terminal, a console
        {nullptr, nullptr, nullptr, nullptr, true, false, false, false},  // a C-locale terminal
        {nullptr, nullptr, nullptr, nullptr, false, false, false, false}, // a file or a pipe
        {"text", nullptr, nullptr, nullptr, false, false, true, false},   // SJDUMP_VIEW=text | less
        {"text", nullptr, nullptr, nullptr, true, false, true, true},
        {"bytes", nullptr, nullptr, nullptr, true, true, false,
         false},                                                 // the bytes on a terminal too
        {"", nullptr, nullptr, nullptr, true, true, true, true}, // any other value: the rule
        {"TEXT", nullptr, nullptr, nullptr, false, false, false, false},
        {"other", nullptr, nullptr, nullptr, true, true, true, true},
        {nullptr, nullptr, "1", nullptr, true, true, true, false},    // NO_COLOR=1
        {nullptr, nullptr, "", nullptr, true, true, true, true},      // NO_COLOR empty
        {nullptr, nullptr, nullptr, "dumb", true, true, true, false}, // TERM=dumb
        {nullptr, nullptr, nullptr, "xterm", true, true, true, true},
        {"text", "always", nullptr, nullptr, false, false, true, true},  // ... | less -R
        {nullptr, "always", "1", "dumb", true, true, true, true},        // the user's word wins
        {"bytes", "always", nullptr, nullptr, true, true, false, false}, // never in the bytes
        {nullptr, "never", nullptr, nullptr, true, true, true, false},
        {"text", "ALWAYS", nullptr, nullptr, false, false, true,
         false}, // any other value: the rule
        {nullptr, "", nullptr, nullptr, true, true, true, true},
    };
    for (const row& r : rows) {
        sjdump::view_facts facts;
        facts.terminal = r.terminal;
        facts.shows_unicode = r.shows_unicode;
        sjdump::mode_variables variables;
        variables.view = r.view;
        variables.colour = r.colour;
        variables.no_color = r.no_color;
        variables.term = r.term;
        variables.encoding = "utf8";
        sjdump::output_mode mode = sjdump::output_mode_of(facts, variables);
        auto shown = [](const char* v) { return v != nullptr ? v : "(unset)"; };
        EXPECT_EQ(mode.view, r.shows_view)
            << shown(r.view) << " " << shown(r.colour) << " " << r.terminal << r.shows_unicode;
        EXPECT_EQ(mode.colour, r.shows_colour) << shown(r.view) << " " << shown(r.colour) << " "
                                               << shown(r.no_color) << " " << shown(r.term);
        EXPECT_EQ(mode.encoding, sjdump::encoding_asked::utf8);
    }
}

} // namespace
