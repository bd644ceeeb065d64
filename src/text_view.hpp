// The dump as text that a terminal can show: the same lines, cells and
// spaces, with the heading, the file line, the messages and the text column
// as characters (UTF-8; UTF-16 to a Windows console), where the bytes run
// writes code page 932 bytes as they are. The view sends the terminal
// nothing but text: a control, or a character that shows nothing or moves
// the others, is a visible mark. A character that the 12-byte edge cuts in
// two is shown whole on the line that holds its last byte, with a space for
// each of its bytes on the line before; should the next byte, or the end of
// the input, show that it is no character, the spaces become one U+FFFD on
// that line.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace sjdump {

// SJDUMP_VIEW: "text" asks for the view on any output, "bytes" for the
// bytes on a terminal too; anything else leaves the choice to the rule.
enum class view_asked : std::uint8_t { unset, text, bytes };

view_asked asked_view(const char* variable);

struct view_facts {
    view_asked asked = view_asked::unset;
    bool terminal = false;      // a terminal (Linux), a console or a pty's pipe (Windows)
    bool shows_unicode = false; // it shows UTF-8 (Linux's locale) or UTF-16 (a console)
    bool console = false;       // a Windows console, written through WriteConsoleW
};

// The view on a terminal that can show it, or when asked for; the bytes
// everywhere else: files and pipes get the file's own bytes.
inline bool shows_text(const view_facts& facts) {
    if (facts.asked != view_asked::unset) return facts.asked == view_asked::text;
    return facts.terminal && facts.shows_unicode;
}

// What a terminal's locale (Linux) says of the characters it shows. A
// C or POSIX locale, or a named one that is not installed, says nothing:
// such a terminal is taken to show UTF-8, as today's terminals do, and so
// gets the view, where nothing of a file acts on it.
struct locale_facts {
    bool installed = true; // setlocale took the locale that the variables name
    bool utf8 = false;     // its character set is UTF-8
    bool c_locale = false; // it is C or POSIX
};

bool locale_shows_unicode(const locale_facts& facts);

// SJDUMP_COLOR: "always" colours the view on any output, "never" nowhere;
// anything else leaves the choice to the rule.
enum class colour_asked : std::uint8_t { unset, always, never };

colour_asked asked_colour(const char* variable);

struct colour_facts {
    colour_asked asked = colour_asked::unset;
    bool view = false;     // the output shows the view
    bool terminal = false; // to a terminal or a console
    bool no_color = false; // NO_COLOR is set and not empty
    bool dumb = false;     // TERM=dumb
};

// Colour is for the view alone: the bytes run never has any.
inline bool shows_colour(const colour_facts& facts) {
    if (!facts.view || facts.asked == colour_asked::never) return false;
    if (facts.asked == colour_asked::always) return true;
    return facts.terminal && !facts.no_color && !facts.dumb;
}

enum class text_encoding : std::uint8_t { cp932, utf8 };

// The name that the file line gives the encoding.
const char* encoding_name(text_encoding encoding);

// SJDUMP_ENCODING: "shift-jis" or "utf-8", in any case, with or without the
// hyphen, decides the encoding of the view; anything else leaves it to the
// detection.
enum class encoding_asked : std::uint8_t { unset, cp932, utf8 };

encoding_asked asked_encoding(const char* variable);

// The encoding of a file, from its first block, by what each reading makes
// of it: UTF-8 when it starts with the byte order mark; else UTF-8 when its
// bytes beyond ASCII read as well-formed UTF-8 characters, breaking (one or
// more bytes in a row that are none) in at most one place for every
// MANY_CHARACTERS_PER_BROKEN of them, and either a character of three or
// four bytes is among them or code page 932 breaks in more places; else code
// page 932. A character cut by the block's end counts for neither.
text_encoding detect_encoding(const unsigned char* block, std::size_t len);
inline constexpr std::size_t MANY_CHARACTERS_PER_BROKEN = 2;

// The length of the ASCII at the start of block.
std::size_t ascii_prefix(const unsigned char* block, std::size_t len);

// One character read from bytes: its code point and length, or that the
// bytes are no character (bad: len bytes, the longest start of one, make
// one placeholder) or the start of one that goes on beyond them (cut).
// Code page 932 reads a lead byte whose pair is no character as one
// placeholder with the byte after it, unless that byte is ASCII, which is
// then read again, as the WHATWG Encoding Standard's decoder does.
struct decoded {
    enum state_t : std::uint8_t { ok, bad, cut } state;
    std::uint32_t code_point;
    std::size_t len;
};

decoded decode_char(const unsigned char* p, std::size_t n, text_encoding encoding);

// How the view shows a character. A character that would act on the
// terminal (a control), or that shows nothing or moves the others (a
// zero-width or bidirectional character, a line or paragraph separator, a
// byte order mark past the file's start), is shown as a visible mark of one
// column; a byte that is no character, as U+FFFD.
enum class char_kind : std::uint8_t { plain, control, hidden, broken };

struct shown_char {
    std::uint32_t code_point; // what goes to the terminal
    char_kind kind;
};

shown_char shown_as(std::uint32_t code_point);

// Rewrites the well-formed UTF-8 at text so that each character that is
// not plain is '?', as names are shown in messages, and returns the new
// length.
std::size_t hide_marked_characters(unsigned char* text, std::size_t len);

// The bytes of a character that the edge of a full line cut, carried to
// the next line.
struct view_carry {
    std::array<unsigned char, 3> bytes{};
    std::uint8_t len = 0;
};

// The view's text column from one line to the next: how it is read and
// shown, and what a line hands to the next.
struct text_column {
    text_encoding encoding = text_encoding::cp932;
    bool colour = false;  // marks and placeholders in colour, for a terminal
    bool at_start = true; // no line yet: a byte order mark here shows nothing
    view_carry carry;
    // How the line that cut the carried character found the column, so
    // that it can be shown again (see show_cut_line_again).
    bool cut_line_at_start = false;
    view_carry cut_line_carry;
};

// Makes the column as the line that cut the carried character found it,
// for that line to be shown again as one that nothing follows.
inline void show_cut_line_again(text_column& column) {
    column.carry = column.cut_line_carry;
    column.at_start = column.cut_line_at_start;
}

// Whether the character carried from the line before can still be whole,
// or be one placeholder with bytes of the next line, once the next line's
// first byte is b. When it can't, it is no character, of the line before
// alone, and its placeholder belongs on that line. A lead byte of code page
// 932 goes on with any byte beyond ASCII: that test, on each line that
// follows a cut, is inline; the rest is carry_decides.
bool carry_decides(const text_column& column, unsigned char b);
inline bool carry_goes_on(const text_column& column, unsigned char b) {
    return (column.encoding == text_encoding::cp932 && b >= 0x80) || carry_decides(column, b);
}

// A dump line's bytes, and 8 more, whatever their values, that the text
// column may read past its end: ASCII is taken 8 bytes at a time.
inline constexpr std::size_t VIEW_READS_PAST = 8;
using view_line_bytes = std::array<unsigned char, 12 + VIEW_READS_PAST>;

// The escapes that colour the view: the terminal's own basic colours, red
// for the bytes that are no character, cyan for controls and marks, and
// back to the terminal's own colour after each, so that no colour is left
// open at a line's end.
inline constexpr std::size_t SGR_LEN = 5;
inline constexpr char SGR_BROKEN[] = "\x1B[31m";
inline constexpr char SGR_MARKED[] = "\x1B[36m";
inline constexpr char SGR_RESET[] = "\x1B[39m";

// Room for the text column of one line: at most 3 + 12 characters, each
// 4 bytes of UTF-8 or a 3-byte mark between two escapes, and 8 bytes behind
// them that a copy of 8 ASCII bytes may write.
inline constexpr std::size_t VIEW_TEXT_ROOM = (2 * SGR_LEN + 3) * (12 + 3) + 8;

// Writes the text column of the dump line whose first len bytes are in
// `line` (its LF left out) as UTF-8 at out and returns its length; the
// bytes behind it may be written too, up to VIEW_TEXT_ROOM in all. The
// column's carry holds the start of a character from the line before, and
// takes the start of one that this line's end cuts when the next line may
// go on with it (cut_may_go_on: a full line); else such bytes are a
// placeholder. No colour: the column's is for view_coloured_text.
std::size_t view_text(text_column& column, const view_line_bytes& line, std::size_t len,
                      bool cut_may_go_on, unsigned char* out);

// The same in colour; kinds[k] says how the line's byte k was shown, for
// the colour of its cell.
std::size_t view_coloured_text(text_column& column, const view_line_bytes& line, std::size_t len,
                               bool cut_may_go_on, unsigned char* out, char_kind* kinds);

// How many of the 8 bytes in word, first byte lowest, are printable ASCII
// (0x20 to 0x7E) before the first that is not.
inline std::size_t printable_in_word(std::uint64_t word) {
    constexpr std::uint64_t HIGH_BITS = 0x8080808080808080U;
    constexpr std::uint64_t LOW_BITS = 0x0101010101010101U;
    // A byte's high bit after the subtraction marks one below 0x20, or
    // 0xA0 and above; after the addition, DEL and 0x80 to 0xFE. A borrow
    // (from a byte below 0x20) or a carry (from 0xFF) only reaches bytes
    // after a marked one, so the first mark is exact.
    std::uint64_t marked = ((word - 0x20 * LOW_BITS) | (word + LOW_BITS)) & HIGH_BITS;
    return static_cast<std::size_t>(std::countr_zero(marked)) / 8;
}

// Appends the UTF-8 of a code point at out and returns the bytes written.
std::size_t put_utf8(std::uint32_t code_point, unsigned char* out);

} // namespace sjdump
