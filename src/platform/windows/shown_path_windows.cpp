// shown_path.hpp on Windows: a path is UTF-16, converted by Windows' own
// converter, never through the ANSI code page.
#include "shown_path.hpp"

#include <algorithm>
#include <windows.h>

#include "marks.hpp"

namespace sjdump {

shown_path start_shown_path(const wchar_t* path) { return {path, false}; }

namespace {

// Takes the next UTF-16 units of the path, at most `most` of them, never
// ending between the two units of a surrogate pair; 0 once it is done.
int take_units(shown_path& at, int most) {
    int units = 0;
    while (units < most && at.next[units] != L'\0') ++units;
    if (units == most && IS_HIGH_SURROGATE(at.next[units - 1])) --units;
    at.next += units;
    return units;
}

} // namespace

std::size_t next_cp932_piece(shown_path& at, unsigned char* out) {
    // Code page 932 itself, not the ANSI code page, so that the line is the
    // same on a Japanese, an English or a UTF-8 system. A UTF-16 unit takes
    // at most 2 bytes.
    const wchar_t* path = at.next;
    int units = take_units(at, SHOWN_PIECE_ROOM / 2);
    if (units == 0) return 0;
    char* bytes = reinterpret_cast<char*>(out);
    // WC_NO_BEST_FIT_CHARS: no look-alike for a character that the code
    // page lacks (U+00A5 as the backslash).
    int len = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, path, units, bytes,
                                  static_cast<int>(SHOWN_PIECE_ROOM), nullptr, nullptr);
    if (len > 0) return without_controls(out, static_cast<std::size_t>(len));
    // No code page 932 on this system: a '?' for each unit.
    std::fill_n(out, units, '?');
    return static_cast<std::size_t>(units);
}

std::size_t next_utf8_piece(shown_path& at, unsigned char* out) {
    // A UTF-16 unit takes at most 3 bytes of UTF-8, a pair 4.
    const wchar_t* path = at.next;
    int units = take_units(at, SHOWN_PIECE_ROOM / 3);
    if (units == 0) return 0;
    int len = WideCharToMultiByte(CP_UTF8, 0, path, units, reinterpret_cast<char*>(out),
                                  static_cast<int>(SHOWN_PIECE_ROOM), nullptr, nullptr);
    return hide_marked_characters(out, len > 0 ? static_cast<std::size_t>(len) : 0);
}

} // namespace sjdump
