#include "output_mode.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

namespace sjdump {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_space(char c) { return c == ' ' || c == '\t'; }

// The value without the spaces around it, in [from, to).
struct trimmed {
    const char* from;
    const char* to;
};

trimmed trim(const char* value) {
    const char* to = value + std::strlen(value);
    while (value < to && is_space(*value)) ++value;
    while (to > value && is_space(to[-1])) --to;
    return {value, to};
}

// The value is name, in any case; `no_hyphens`: with the value's hyphens
// left out, as SJDUMP_ENCODING has always taken "shiftjis" and "utf8".
bool is_name(trimmed value, const char* name, bool no_hyphens) {
    for (const char* c = value.from; c != value.to; ++c) {
        if (no_hyphens && *c == '-') continue;
        if (*name == 0 || lower(*c) != *name) return false;
        ++name;
    }
    return *name == 0;
}

struct name_of {
    const char* name;
    int value; // 1 for the first of the enum's values beyond unset
};

// Which of names the value is, 0 for none; -1 for a value that is none of
// them, which is ignored and said; unset, empty or spaces alone are 0.
template <std::size_t N> int matched_name(const char* value, const name_of (&names)[N]) {
    if (value == nullptr) return 0;
    trimmed t = trim(value);
    if (t.from == t.to) return 0;
    const name_of* found = std::find_if(std::begin(names), std::end(names), [&t](const name_of& n) {
        return is_name(t, n.name, false);
    });
    return found == std::end(names) ? -1 : found->value;
}

constexpr name_of VIEW_NAMES[] = {{"text", 1}, {"bytes", 2}};
constexpr name_of COLOUR_NAMES[] = {{"always", 1}, {"never", 2}};
// The labels that the WHATWG Encoding Standard gives the two encodings,
// and cp932.
constexpr name_of ENCODING_NAMES[] = {
    {"shift_jis", 1},     {"shift-jis", 1},     {"sjis", 1},
    {"cp932", 1},         {"ms932", 1},         {"windows-31j", 1},
    {"csshiftjis", 1},    {"ms_kanji", 1},      {"x-sjis", 1},
    {"utf-8", 2},         {"utf8", 2},          {"unicode-1-1-utf-8", 2},
    {"unicode11utf8", 2}, {"unicode20utf8", 2}, {"x-unicode20utf8", 2},
};

int matched_encoding(const char* value) {
    int matched = matched_name(value, ENCODING_NAMES);
    if (matched >= 0) return matched;
    trimmed t = trim(value);
    if (is_name(t, "shiftjis", true)) return 1;
    return is_name(t, "utf8", true) ? 2 : -1;
}

template <typename T> T asked(int matched) {
    return matched > 0 ? static_cast<T>(matched) : T::unset;
}

} // namespace

view_asked asked_view(const char* value) {
    return asked<view_asked>(matched_name(value, VIEW_NAMES));
}

colour_asked asked_colour(const char* value) {
    return asked<colour_asked>(matched_name(value, COLOUR_NAMES));
}

encoding_asked asked_encoding(const char* value) {
    return asked<encoding_asked>(matched_encoding(value));
}

ignored_variables ignored_of(const mode_variables& variables) {
    ignored_variables ignored;
    ignored.view = matched_name(variables.view, VIEW_NAMES) < 0;
    ignored.colour = matched_name(variables.colour, COLOUR_NAMES) < 0;
    ignored.encoding = matched_encoding(variables.encoding) < 0;
    return ignored;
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
