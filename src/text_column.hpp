// The view's text column: a dump line's bytes as characters (README.md,
// "Reading a dump"). A character that the line's end cuts is not written
// with the line: the line's text stops before it, its bytes are carried,
// and the bytes after it decide what the line shows in its place
// (cut_fate_of, put_cut_tail).
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ansi.hpp"
#include "encoding.hpp"
#include "layout.hpp"
#include "marks.hpp"

namespace sjdump {

// The most bytes of a character that a line's end can cut from it.
inline constexpr std::size_t MAX_CARRY = 3;

// The bytes of a character that the edge of a full line cut, carried to
// the next line.
struct view_carry {
    std::array<unsigned char, MAX_CARRY> bytes{};
    std::uint8_t len = 0;
};

// The column from one line to the next: how it is read and shown, and what
// a line hands to the next.
struct text_column {
    text_encoding encoding = text_encoding::cp932;
    bool colour = false;  // marks and placeholders in colour, for a terminal
    bool at_start = true; // no line yet: a byte order mark here shows nothing
    view_carry carry;
};

// A dump line's bytes, and 8 more, whatever their values, that the text
// column may read past its end: ASCII is taken 8 bytes at a time.
inline constexpr std::size_t VIEW_READS_PAST = 8;
using view_line_bytes = std::array<unsigned char, BYTES_PER_LINE + VIEW_READS_PAST>;

// Room for the text column of one line: at most MAX_CARRY + 12 characters,
// each 4 bytes of UTF-8 or a 3-byte mark between two escapes, and 8 bytes
// behind them that a copy of 8 ASCII bytes may write.
inline constexpr std::size_t VIEW_TEXT_ROOM = (2 * SGR_LEN + 3) * (BYTES_PER_LINE + MAX_CARRY) + 8;

// Writes the text column of the dump line whose first len bytes are in
// `line` (its LF left out) as UTF-8 at out and returns its length; the
// bytes behind it may be written too, up to VIEW_TEXT_ROOM in all. The
// column's carry holds the start of a character from the line before, and
// takes the start of one that this line's end cuts when the next line may
// go on with it (cut_may_go_on: a full line): the text then stops before
// it. Else such bytes are a placeholder. No colour: the column's is for
// view_coloured_text.
std::size_t view_text(text_column& column, const view_line_bytes& line, std::size_t len,
                      bool cut_may_go_on, unsigned char* out);

// The same in colour; kinds[k] says how the line's byte k was shown, for
// the colour of its cell.
std::size_t view_coloured_text(text_column& column, const view_line_bytes& line, std::size_t len,
                               bool cut_may_go_on, unsigned char* out, char_kind* kinds);

// What the bytes after a carried character make of it, for the line that
// cut it: a space for each of its bytes (it goes on, a character or the
// start of one); the same with its cells cyan (a control, whose mark is on
// the next line: see cut_is_control); the same with its cells red (it is no
// character, but one placeholder with bytes of the next line, shown there);
// its own placeholder, cells red (no character, of that line alone); or not
// yet known. next holds the n bytes of the next line so far; ended: no more
// come (the input ended, or the line did).
enum class cut_fate : std::uint8_t { undecided, spaces, spaces_cyan, spaces_red, placeholder };

inline cut_fate cut_fate_of(const text_column& column, const unsigned char* next, std::size_t n,
                            bool ended) {
    const view_carry& carry = column.carry;
    if (n == 0) return ended ? cut_fate::placeholder : cut_fate::undecided;
    if (column.encoding == text_encoding::cp932) {
        if (CP932_PAIRS[CP932_ROWS[carry.bytes[0]] + next[0]] != 0) return cut_fate::spaces;
        return next[0] >= 0x80 ? cut_fate::spaces_red : cut_fate::placeholder;
    }
    std::array<unsigned char, MAX_CARRY + 3> joined{};
    std::memcpy(joined.data(), carry.bytes.data(), carry.len);
    std::memcpy(joined.data() + carry.len, next, std::min<std::size_t>(n, 3));
    decoded d = decode_utf8(joined.data(), carry.len + std::min<std::size_t>(n, 3));
    if (d.state == decoded::ok) return cut_fate::spaces;
    if (d.state == decoded::bad) {
        return d.len <= carry.len ? cut_fate::placeholder : cut_fate::spaces_red;
    }
    // Still the start of a character: its bytes on this line are spaces
    // whatever comes; only their cells' colour waits.
    if (ended) return cut_fate::spaces_red;
    return column.colour ? cut_fate::undecided : cut_fate::spaces;
}

// Whether the carried character, with the n bytes of the next line that
// follow it, is a control (a C1 control of UTF-8), whose cells are cyan.
bool cut_is_control(const text_column& column, const unsigned char* next, std::size_t n);

// Writes the placeholder of a carried character that is no character, of
// the line that cut it alone, at out (at most 2 * SGR_LEN + 3 bytes), ends
// the carry, and returns the length.
std::size_t put_cut_placeholder(text_column& column, unsigned char* out);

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

} // namespace sjdump
