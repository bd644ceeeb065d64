// The escapes that colour the view, and how a run of the view's bytes splits
// into text and those escapes, for a sink (the Windows console) that sets
// colours its own way.
#pragma once

#include <cstddef>

#include "utf8.hpp"

namespace sjdump {

// The terminal's own basic colours: red for the bytes that are no
// character, cyan for controls and marks, and back to the terminal's own
// colour after each, so that no colour is left open at a line's end. Each
// is ESC [ 3 code m; the view sends no other escape (a file's ESC is a mark).
inline constexpr std::size_t SGR_LEN = 5;
inline constexpr char SGR_BROKEN[] = "\x1B[31m";
inline constexpr char SGR_MARKED[] = "\x1B[36m";
inline constexpr char SGR_RESET[] = "\x1B[39m";
inline constexpr std::size_t SGR_CODE_AT = 3; // where the code stands in an escape

// The first piece of a run of the view's bytes: text (whole UTF-8
// characters), one colour escape, or an incomplete tail (an escape or a
// character that the run's end cuts) that must wait for the bytes behind it.
struct ansi_piece {
    enum kind_t : unsigned char { text, colour, incomplete } kind;
    std::size_t len;
    unsigned char code = 0; // a colour's: '1' red, '6' cyan, '9' the terminal's own
};

inline ansi_piece next_ansi_piece(const unsigned char* run, std::size_t n) {
    if (run[0] == 0x1B) {
        if (n < SGR_LEN) return {ansi_piece::incomplete, n};
        return {ansi_piece::colour, SGR_LEN, run[SGR_CODE_AT]};
    }
    std::size_t len = 1;
    while (len < n && run[len] != 0x1B) ++len;
    if (len < n) return {ansi_piece::text, len};
    // The run ends in text: a character that its end cuts waits.
    for (std::size_t back = 1; back <= 4 && back <= n; ++back) {
        unsigned char b = run[n - back];
        if ((b & 0xC0) == 0x80) continue;
        if (back >= utf8_length_of_lead(b)) break;
        if (back == n) return {ansi_piece::incomplete, n};
        return {ansi_piece::text, n - back};
    }
    return {ansi_piece::text, n};
}

} // namespace sjdump
