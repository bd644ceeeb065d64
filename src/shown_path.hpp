// How the tool shows a path in its output: in code page 932, as the heading
// and the text column are, on every system, so that the whole output reads
// in one encoding.
//
// A character is written as its code page 932 bytes where those bytes read
// back as the same character; any other character becomes '?' (one for each
// UTF-16 unit on Windows, and so two for a character beyond U+FFFF on Linux
// as well), never a look-alike. On Linux a path that is not UTF-8 is shown
// as its bytes: such a name is most often Shift-JIS already. A control
// byte (0x01 to 0x1F, 0x7F) shows as '?' on both systems, so that a name
// keeps each message on one line and sends the terminal nothing but text.
#pragma once

#include <cstddef>

#include "platform.hpp"

namespace sjdump {

// The most bytes that one piece of a shown path takes.
inline constexpr std::size_t SHOWN_PIECE_ROOM = 512;

// Where the showing of a path has got to.
struct shown_path {
    const path_char* next = nullptr;
    bool as_bytes = false; // not UTF-8: shown as the bytes it is
};

shown_path start_shown_path(const path_char* path);

// Writes the code page 932 bytes of the next whole characters of the path
// into out, at most SHOWN_PIECE_ROOM of them, and returns their count; 0
// once the path is done.
std::size_t next_cp932_piece(shown_path& at, unsigned char* out);

// The same, for the view: the next whole characters of the path as UTF-8,
// at most SHOWN_PIECE_ROOM bytes. A Linux name that is not UTF-8 is read as
// code page 932, a byte that is no character there as U+FFFD; controls,
// and the characters that the view shows as marks, show as '?' here.
std::size_t next_utf8_piece(shown_path& at, unsigned char* out);

// The code page 932 bytes of one character of the Basic Multilingual Plane
// beyond ASCII, as a table entry holds them; 0 when the code page lacks it.
// (The Windows program converts with Windows' own converter.)
unsigned cp932_bytes(unsigned code_point);

// A control byte of a name (a newline, an escape) would split a message
// into two lines or reach the terminal as a command: each of the n bytes at
// out that is one becomes '?', and n is returned. No second byte of a code
// page 932 character is below 0x40 or 0x7F, so no character is touched.
std::size_t without_controls(unsigned char* out, std::size_t n);

} // namespace sjdump
