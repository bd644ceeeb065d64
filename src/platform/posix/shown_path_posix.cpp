// shown_path.hpp on Linux (and any POSIX system): a path is bytes, most
// often UTF-8, converted by the table of code page 932; a name that is not
// UTF-8 is shown as its bytes.
#include "shown_path.hpp"

#include <cstring>

#include "encoding.hpp"
#include "marks.hpp"
#include "utf8.hpp"

namespace sjdump {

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

} // namespace sjdump
