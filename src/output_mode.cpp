#include "output_mode.hpp"

#include <cstddef>
#include <cstring>

namespace sjdump {

namespace {

// The parser of the three variables: which of names the value is (1 for
// the first), or 0 for unset and any other value. `loose`: case and
// hyphens do not matter (SJDUMP_ENCODING's rule); else the value must be
// exactly the name.
int matched_name(const char* value, const char* const (&names)[2], bool loose) {
    if (value == nullptr) return 0;
    // Lower case, without hyphens, and no longer than the longest name.
    char folded[10] = {};
    if (loose) {
        std::size_t n = 0;
        for (const char* c = value; *c != 0; ++c) {
            if (*c == '-') continue;
            if (n + 1 == sizeof folded) return 0;
            folded[n++] = *c >= 'A' && *c <= 'Z' ? static_cast<char>(*c - 'A' + 'a') : *c;
        }
        value = folded;
    }
    for (int i = 0; i < 2; ++i) {
        if (std::strcmp(value, names[i]) == 0) return i + 1;
    }
    return 0;
}

constexpr const char* VIEW_NAMES[2] = {"text", "bytes"};
constexpr const char* COLOUR_NAMES[2] = {"always", "never"};
constexpr const char* ENCODING_NAMES[2] = {"shiftjis", "utf8"};

} // namespace

view_asked asked_view(const char* value) {
    return static_cast<view_asked>(matched_name(value, VIEW_NAMES, false));
}

colour_asked asked_colour(const char* value) {
    return static_cast<colour_asked>(matched_name(value, COLOUR_NAMES, false));
}

encoding_asked asked_encoding(const char* value) {
    return static_cast<encoding_asked>(matched_name(value, ENCODING_NAMES, true));
}

output_mode output_mode_of(const view_facts& facts, const mode_variables& variables) {
    output_mode mode;
    view_asked view = asked_view(variables.view);
    mode.view = view == view_asked::unset ? facts.terminal : view == view_asked::text;
    // A terminal takes the view in the characters it shows, however the
    // view was chosen; a file or a pipe asked for it takes UTF-8.
    if (mode.view && facts.terminal) mode.charset = facts.charset;
    colour_asked colour = asked_colour(variables.colour);
    bool no_color = variables.no_color != nullptr && *variables.no_color != 0;
    bool dumb = variables.term != nullptr && std::strcmp(variables.term, "dumb") == 0;
    if (mode.view && colour != colour_asked::never) {
        mode.colour = colour == colour_asked::always || (facts.terminal && !no_color && !dumb);
    }
    mode.encoding = asked_encoding(variables.encoding);
    return mode;
}

bool locale_shows_unicode(const locale_facts& facts) {
    return !facts.installed || facts.c_locale ||
           (facts.codeset != nullptr && std::strcmp(facts.codeset, "UTF-8") == 0);
}

view_charset locale_charset(const locale_facts& facts) {
    if (locale_shows_unicode(facts)) return view_charset::utf8;
    return facts.converter ? view_charset::converted : view_charset::ascii;
}

} // namespace sjdump
