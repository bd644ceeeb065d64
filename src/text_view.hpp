// The dump as text that a terminal can show: the same lines, cells and
// spaces, with the heading, the file line, the messages and the text column
// as characters (UTF-8; UTF-16 to a Windows console), where the bytes run
// writes code page 932 bytes as they are. A character that the 12-byte edge
// cuts in two is shown whole on the line that holds its last byte, with a
// space for each of its bytes on the line before: a line is shown the moment
// it closes, and what it shows never waits for bytes still to come. Should
// the input end there, the spaces become one U+FFFD, as for a character cut
// by the end of a shorter last line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace sjdump {

// SJDUMP_VIEW: "text" asks for the view on any output, "bytes" for the
// bytes on a terminal too; anything else leaves the choice to the rule.
enum class view_asked : std::uint8_t { unset, text, bytes };

view_asked asked_view(const char* variable);

struct view_facts {
    view_asked asked = view_asked::unset;
    bool terminal = false;      // a terminal (Linux) or a console (Windows)
    bool shows_unicode = false; // it shows UTF-8 (Linux's locale) or UTF-16 (a console)
};

// The view on a terminal that can show it, or when asked for; the bytes
// everywhere else: files and pipes get the same bytes as ever.
inline bool shows_text(const view_facts& facts) {
    if (facts.asked != view_asked::unset) return facts.asked == view_asked::text;
    return facts.terminal && facts.shows_unicode;
}

enum class text_encoding : std::uint8_t { cp932, utf8 };

// The name that the file line gives the encoding.
const char* encoding_name(text_encoding encoding);

// The encoding of a file, from its first block: UTF-8 when it starts with
// the byte order mark, or when it holds bytes beyond ASCII and all of them
// are well-formed UTF-8 (a character cut by the block's end counts when
// more may follow); else code page 932.
text_encoding detect_encoding(const unsigned char* block, std::size_t len, bool more_may_follow);

// One character read from bytes: its code point and length, or that the
// bytes are no character (bad: len bytes, the longest start of one, make
// one placeholder) or the start of one that goes on beyond them (cut).
struct decoded {
    enum state_t : std::uint8_t { ok, bad, cut } state;
    std::uint32_t code_point;
    std::size_t len;
};

decoded decode_char(const unsigned char* p, std::size_t n, text_encoding encoding);

// The bytes of a character that the edge of a full line cut, carried to
// the next line.
struct view_carry {
    std::array<unsigned char, 3> bytes{};
    std::size_t len = 0;
};

// A dump line's bytes, and 8 more, whatever their values, that the text
// column may read past its end: ASCII is taken 8 bytes at a time.
inline constexpr std::size_t VIEW_READS_PAST = 8;
using view_line_bytes = std::array<unsigned char, 12 + VIEW_READS_PAST>;

// Room for the text column of one line: at most 3 bytes for each of the
// line's 12 bytes and of the 3 carried, and 8 bytes behind them that a
// copy of 8 ASCII bytes may write.
inline constexpr std::size_t VIEW_TEXT_ROOM = std::size_t{3} * (12 + 3) + 8;

// Writes the text column of the dump line whose first len bytes are in
// `line` (its LF left out) as UTF-8 at out and returns its length; the
// bytes behind it may be written too, up to VIEW_TEXT_ROOM in all. `carry`
// holds the start of a
// character from the line before, and takes the start of one that this
// line's end cuts when the next line may go on with it (cut_may_go_on: a
// full line); else such bytes are a placeholder. Control bytes go out as
// they are; a byte that is no character is U+FFFD.
std::size_t view_text(view_carry& carry, const view_line_bytes& line, std::size_t len,
                      text_encoding encoding, bool cut_may_go_on, unsigned char* out);

// Appends the UTF-8 of a code point at out and returns the bytes written.
std::size_t put_utf8(std::uint32_t code_point, unsigned char* out);

} // namespace sjdump
