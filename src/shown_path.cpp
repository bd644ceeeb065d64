#include "shown_path.hpp"

#include <algorithm>
#include <cstring>

#include "encoding.hpp"
#include "marks.hpp"
#include "utf8.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include "cp932_table.hpp"
#endif

namespace sjdump {

namespace {

// A control byte of a name (a newline, an escape) would split a message
// into two lines or reach the terminal as a command: it shows as '?'. No
// second byte of a code page 932 character is below 0x40 or 0x7F, so no
// character is touched.
std::size_t without_controls(unsigned char* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (out[i] < 0x20 || out[i] == 0x7F) out[i] = '?';
    }
    return n;
}

} // namespace

#ifdef _WIN32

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

#else

unsigned cp932_bytes(unsigned code_point) {
    const auto* at =
        std::lower_bound(CP932_TABLE.begin(), CP932_TABLE.end(), code_point,
                         [](const cp932_entry& e, unsigned cp) { return e.code_point < cp; });
    return at != CP932_TABLE.end() && at->code_point == code_point ? at->bytes : 0;
}

namespace {

constexpr unsigned NOT_UTF8 = 0xFFFFFFFF;

// Decodes one character of the left bytes at p (at least one) and moves p
// past it; NOT_UTF8 (p unmoved) when they are not a well-formed UTF-8
// character.
unsigned next_utf8(const unsigned char*& p, std::size_t& left) {
    decoded d = decode_char(p, left, text_encoding::utf8);
    if (d.state != decoded::ok) return NOT_UTF8;
    p += d.len;
    left -= d.len;
    return d.code_point;
}

// The next bytes of the path as they are, at most SHOWN_PIECE_ROOM.
std::size_t next_bytes(shown_path& at, unsigned char* out) {
    std::size_t n = 0;
    while (n < SHOWN_PIECE_ROOM && at.next[n] != 0)
        out[n] = static_cast<unsigned char>(at.next[n]), ++n;
    at.next += n;
    return without_controls(out, n);
}

} // namespace

shown_path start_shown_path(const char* path) {
    const auto* p = reinterpret_cast<const unsigned char*>(path);
    std::size_t left = std::strlen(path);
    while (left > 0) {
        if (next_utf8(p, left) == NOT_UTF8) return {path, true};
    }
    return {path, false};
}

std::size_t next_cp932_piece(shown_path& at, unsigned char* out) {
    if (at.as_bytes) return next_bytes(at, out);
    const auto* p = reinterpret_cast<const unsigned char*>(at.next);
    std::size_t left = std::strlen(at.next);
    std::size_t n = 0;
    // A character gives at most 2 bytes.
    while (n + 2 <= SHOWN_PIECE_ROOM && left > 0) {
        unsigned cp = next_utf8(p, left);
        if (cp == NOT_UTF8) { // not from start_shown_path: the byte as it is
            out[n++] = *p++;
            --left;
        } else if (cp < 0x80) {
            out[n++] = static_cast<unsigned char>(cp);
        } else if (cp > 0xFFFF) {
            // Two '?', as the Windows program shows its two UTF-16 units:
            // one file line for one name on both systems.
            out[n++] = '?';
            out[n++] = '?';
        } else if (unsigned bytes = cp932_bytes(cp); bytes == 0) {
            out[n++] = '?';
        } else if (bytes < 0x100) {
            out[n++] = static_cast<unsigned char>(bytes);
        } else {
            out[n++] = static_cast<unsigned char>(bytes >> 8);
            out[n++] = static_cast<unsigned char>(bytes);
        }
    }
    at.next = reinterpret_cast<const char*>(p);
    return without_controls(out, n);
}

std::size_t next_utf8_piece(shown_path& at, unsigned char* out) {
    const auto* p = reinterpret_cast<const unsigned char*>(at.next);
    std::size_t n = 0;
    std::size_t left = std::strlen(at.next);
    if (!at.as_bytes) {
        // UTF-8 already, as the user typed it: whole characters, so that
        // each is seen whole.
        while (left > 0) {
            std::size_t len = decode_char(p, left, text_encoding::utf8).len;
            if (n + len > SHOWN_PIECE_ROOM) break;
            std::memcpy(out + n, p, len);
            n += len;
            p += len;
            left -= len;
        }
        at.next = reinterpret_cast<const char*>(p);
        return hide_marked_characters(out, n);
    }
    // A byte gives at most 3 bytes of UTF-8.
    while (n + 3 <= SHOWN_PIECE_ROOM && left > 0) {
        decoded d = decode_char(p, left, text_encoding::cp932);
        n += put_utf8(d.state == decoded::ok ? d.code_point : 0xFFFD, out + n);
        p += d.len;
        left -= d.len;
    }
    at.next = reinterpret_cast<const char*>(p);
    return hide_marked_characters(out, n);
}

#endif

} // namespace sjdump
