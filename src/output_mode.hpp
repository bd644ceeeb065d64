// What the output shows: the bytes or the view, the view's colour, and the
// encoding the user asked for (README.md, "Reading a dump"). main reads the
// environment once into mode_variables, the platform gathers view_facts,
// and output_mode_of decides.
#pragma once

#include <cstdint>

namespace sjdump {

// Each variable's value counts in any case, without the spaces around it;
// unset, empty or spaces alone is unset, and any other value is ignored, and
// said (IGNORED_VIEW and the others).

// SJDUMP_VIEW: "text" asks for the view on any output, "bytes" for the
// bytes on a terminal too; unset leaves the choice to the rule.
enum class view_asked : std::uint8_t { unset, text, bytes };

// SJDUMP_COLOR: "always" colours the view on any output, "never" nowhere;
// unset leaves the choice to the rule.
enum class colour_asked : std::uint8_t { unset, always, never };

// SJDUMP_ENCODING: the WHATWG Encoding Standard's labels of Shift_JIS
// (shift_jis, sjis, windows-31j and the others) and cp932, or of UTF-8
// (utf-8, utf8 and the others), decide the encoding of the view; so do
// "shiftjis" and "utf8" with hyphens anywhere. Unset leaves it to the
// detection.
enum class encoding_asked : std::uint8_t { unset, cp932, utf8 };

// The parsers of the three variables' values (null: unset).
view_asked asked_view(const char* value);
colour_asked asked_colour(const char* value);
encoding_asked asked_encoding(const char* value);

// The environment's values that the mode depends on, each null when unset.
struct mode_variables {
    const char* view = nullptr;     // SJDUMP_VIEW
    const char* colour = nullptr;   // SJDUMP_COLOR
    const char* encoding = nullptr; // SJDUMP_ENCODING
    const char* no_color = nullptr; // NO_COLOR
    const char* term = nullptr;     // TERM
};

// The characters that the view goes out in: UTF-8 (a console takes it as
// UTF-16); the terminal's own set, converted from UTF-8 (a Linux locale
// such as ja_JP.SJIS or ja_JP.eucJP); or ASCII, where the locale's set is
// one that the converter can't reach. Outside UTF-8, a character that the
// set lacks goes out as one fallback character.
enum class view_charset : std::uint8_t { utf8, converted, ascii };

// The variables whose value is none that they take, each said in a line
// on standard error as the run goes on without it.
struct ignored_variables {
    bool view = false;
    bool colour = false;
    bool encoding = false;
};

ignored_variables ignored_of(const mode_variables& variables);

inline constexpr const char* IGNORED_VIEW = "SJDUMP_VIEW ignored: it takes text or bytes\n";
inline constexpr const char* IGNORED_COLOUR = "SJDUMP_COLOR ignored: it takes always or never\n";
inline constexpr const char* IGNORED_ENCODING =
    "SJDUMP_ENCODING ignored: it takes Shift_JIS, shift-jis, SJIS, cp932, ms932, windows-31j, "
    "csshiftjis, ms_kanji, x-sjis, UTF-8, utf8, unicode-1-1-utf-8, unicode11utf8, unicode20utf8 "
    "or x-unicode20utf8\n";

// What the platform knows of an output.
struct view_facts {
    bool terminal = false; // a terminal (Linux), a console or a pty's pipe (Windows)
    bool console = false;  // a Windows console, written through WriteConsoleW
    view_charset charset = view_charset::utf8; // what a terminal shows
};

struct output_mode {
    bool view = false;   // the view: characters for a terminal, not code page 932 bytes
    bool colour = false; // the view's marks and placeholders in colour
    encoding_asked encoding = encoding_asked::unset;
    view_charset charset = view_charset::utf8; // the view's characters, as they go out
};

// The view on every terminal, in its own characters, or anywhere when
// asked for (in UTF-8 outside a terminal); the bytes everywhere else.
// Colour for the view alone: on a terminal unless NO_COLOR (set and not
// empty) or TERM=dumb says no; SJDUMP_COLOR wins.
output_mode output_mode_of(const view_facts& facts, const mode_variables& variables);

// The modes of standard output and standard error, and the variables that
// the run says it ignored.
struct output_modes {
    output_mode out;
    output_mode err;
    ignored_variables ignored;
};

// What a terminal's locale (Linux) says of the characters it shows. A
// C or POSIX locale, or a named one that is not installed, says nothing:
// such a terminal is taken to show UTF-8, as today's terminals do. Any
// other locale shows its own character set, which the view is converted to
// where the converter reaches it.
struct locale_facts {
    bool installed = true;         // setlocale took the locale that the variables name
    bool c_locale = false;         // it is C or POSIX
    const char* codeset = nullptr; // nl_langinfo(CODESET)
    bool converter = false;        // iconv_open reached codeset from UTF-8
};

bool locale_shows_unicode(const locale_facts& facts);

view_charset locale_charset(const locale_facts& facts);

} // namespace sjdump
