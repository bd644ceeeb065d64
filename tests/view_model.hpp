// A deliberately plain model of the view, written from the README's rules
// ("Reading a dump", "The encoding", the colours and the marks) and sharing
// no code with the tool: its own decoders (code page 932 from the table that
// Python's cp932 codec makes, tests/fixtures/cp932_pairs.inc; UTF-8 by the
// Unicode standard's table of well-formed sequences), its own list of marks.
// The fuzz target and the end-to-end tables compare the tool's whole view
// with it, heading and colour included.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace view_model {

enum class encoding { shift_jis, utf8 };

// The README's rules for a file: every CR dropped, the first Ctrl-Z ends it.
inline std::string as_windows_text(const std::string& data) {
    std::string text;
    for (char c : data) {
        if (c == '\x1A') break;
        if (c != '\r') text += c;
    }
    return text;
}

// One character of the input, or one part of it that is no character: its
// bytes, and what the text column shows for them.
struct piece {
    std::size_t start;
    std::size_t len;
    bool broken;
    std::uint32_t code_point;    // when not broken
    bool cut_by_the_end = false; // broken only because the bytes ended
};

inline std::uint32_t cp932_of(unsigned key) {
    static const std::pair<unsigned, unsigned> TABLE[] = {
#include "fixtures/cp932_pairs.inc"
    };
    auto at = std::lower_bound(std::begin(TABLE), std::end(TABLE), std::make_pair(key, 0U));
    return at != std::end(TABLE) && at->first == key ? at->second : 0xFFFFFFFF;
}

// Code page 932: a byte, or a lead byte and the next, that the table has;
// a lead byte whose next byte makes no character is one broken part with
// that byte, unless that byte is ASCII, which then goes on as itself.
inline piece next_shift_jis(const std::string& text, std::size_t at) {
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned lead = b(at);
    bool is_lead = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    if (!is_lead) {
        std::uint32_t cp = cp932_of(lead);
        return {at, 1, cp == 0xFFFFFFFF, cp};
    }
    if (at + 1 == text.size()) return {at, 1, true, 0, true};
    unsigned trail = b(at + 1);
    std::uint32_t cp = cp932_of(lead * 256 + trail);
    if (cp != 0xFFFFFFFF) return {at, 2, false, cp};
    return {at, trail < 0x80 ? std::size_t{1} : std::size_t{2}, true, 0};
}

// UTF-8 by the standard's table of well-formed sequences: a broken part is
// the longest start of a well-formed sequence, or one byte.
inline piece next_utf8(const std::string& text, std::size_t at) {
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned lead = b(at);
    if (lead < 0x80) return {at, 1, false, lead};
    std::size_t len = 0;
    unsigned low = 0x80, high = 0xBF; // the second byte's range
    std::uint32_t cp = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        len = 2, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        len = 3, cp = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        len = 4, cp = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {at, 1, true, 0};
    }
    for (std::size_t i = 1; i < len; ++i) {
        if (at + i == text.size()) return {at, i, true, 0, true};
        bool fits = b(at + i) >= (i == 1 ? low : 0x80) && b(at + i) <= (i == 1 ? high : 0xBF);
        if (!fits) return {at, i, true, 0};
        cp = cp << 6 | (b(at + i) & 0x3F);
    }
    return {at, len, false, cp};
}

inline std::vector<piece> pieces_of(const std::string& text, encoding enc) {
    std::vector<piece> pieces;
    for (std::size_t at = 0; at < text.size(); at += pieces.back().len) {
        pieces.push_back(enc == encoding::utf8 ? next_utf8(text, at) : next_shift_jis(text, at));
    }
    return pieces;
}

// The evidence of a block: the characters beyond ASCII, whether one has
// three or four bytes, and the places where it breaks (a run of broken
// parts is one place); a part that the end of the block cuts is none.
struct evidence {
    std::size_t characters = 0;
    bool long_character = false;
    std::size_t places = 0;
};

inline evidence evidence_of(const std::string& block, encoding enc) {
    evidence e;
    bool in_a_break = false;
    for (const piece& p : pieces_of(block, enc)) {
        if (p.cut_by_the_end) break;
        if (p.broken && !in_a_break) ++e.places;
        in_a_break = p.broken;
        if (!p.broken && p.len > 1) {
            ++e.characters;
            e.long_character = e.long_character || p.len >= 3;
        }
    }
    return e;
}

constexpr std::size_t BLOCK = 65536;

// The README's rule, on the text as the dump reads it (CRs dropped, up to
// the first Ctrl-Z): UTF-8 when its first three bytes are the byte order
// mark; else, from its first 64 KiB, UTF-8 when its characters beyond ASCII
// break in at most one place for every two, and one of them has three or
// four bytes or Shift-JIS would break in more places. A first block with no
// evidence, ASCII alone or ASCII and a character that its end cuts, is no
// answer: a regular file is read on, and the 64 KiB from its first byte
// beyond ASCII decide; from a pipe, ASCII is Shift-JIS, and a cut character
// is decided with the bytes after the block that finish it.
inline encoding detected(const std::string& text, bool regular_file) {
    if (text.starts_with("\xEF\xBB\xBF")) return encoding::utf8;
    auto beyond_ascii = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
    auto first = std::find_if(text.begin(), text.end(), beyond_ascii);
    if (first == text.end()) return encoding::shift_jis;
    std::size_t first_at = static_cast<std::size_t>(first - text.begin());
    std::string block = text.substr(0, BLOCK);
    if (first_at >= BLOCK || next_utf8(block, first_at).cut_by_the_end) {
        if (regular_file) {
            block = text.substr(first_at, BLOCK);
        } else if (first_at >= BLOCK) {
            return encoding::shift_jis;
        } else {
            block = text.substr(0, first_at + next_utf8(text, first_at).len);
        }
    }
    evidence utf8 = evidence_of(block, encoding::utf8);
    evidence sjis = evidence_of(block, encoding::shift_jis);
    bool few_breaks = utf8.characters > 0 && 2 * utf8.places <= utf8.characters;
    return few_breaks && (utf8.long_character || sjis.places > utf8.places) ? encoding::utf8
                                                                            : encoding::shift_jis;
}

inline void put_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The characters the view shows as ◌: invisible, or changing the order or
// the flow of a line (the README's list).
inline bool hidden(std::uint32_t cp) {
    static const std::pair<std::uint32_t, std::uint32_t> RANGES[] = {
        {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C}, {0x115F, 0x1160},  {0x180E, 0x180E},
        {0x200B, 0x200F}, {0x2028, 0x202E}, {0x2060, 0x2064}, {0x2066, 0x206F},  {0x3164, 0x3164},
        {0xFEFF, 0xFEFF}, {0xFFA0, 0xFFA0}, {0xFFF9, 0xFFFB}, {0xE0000, 0xE007F}};
    for (const auto& [first, last] : RANGES) {
        if (cp >= first && cp <= last) return true;
    }
    return false;
}

enum class colour { none, red, cyan };

// How a piece shows: its text, the colour of that text, and of its cells.
struct shown_piece {
    std::string text;
    colour text_colour = colour::none;
    colour cells = colour::none;
};

inline shown_piece shown(const piece& p) {
    shown_piece s;
    if (p.broken) {
        put_utf8(s.text, 0xFFFD);
        s.text_colour = s.cells = colour::red;
    } else if (p.code_point == '\n') {
        // An LF ends its line and shows nothing; its cell is plain.
    } else if (p.code_point < 0x20 || p.code_point == 0x7F) {
        put_utf8(s.text, p.code_point == 0x7F ? 0x2421 : 0x2400 + p.code_point);
        s.text_colour = s.cells = colour::cyan;
    } else if (p.code_point >= 0x80 && p.code_point <= 0x9F) {
        // The C1 controls: controls, whose cells and mark are cyan.
        put_utf8(s.text, 0x25AF);
        s.text_colour = s.cells = colour::cyan;
    } else if (hidden(p.code_point)) {
        put_utf8(s.text, 0x25CC);
        s.text_colour = colour::cyan;
    } else {
        put_utf8(s.text, p.code_point);
    }
    return s;
}

inline std::string coloured(const std::string& text, colour c, bool in_colour) {
    if (!in_colour || c == colour::none) return text;
    return (c == colour::red ? "\x1B[31m" : "\x1B[36m") + text + "\x1B[39m";
}

// The view's heading: the file line names the encoding of the text column.
inline std::string heading(const std::string& name, encoding enc) {
    return "\r\nFile: " + name + "  [" + (enc == encoding::utf8 ? "UTF-8" : "Shift-JIS") +
           "]\r\n\r\n" +
           " ********* 16\u9032\u8868\u793A **************   *** \u30C7\u30FC\u30BF ***\r\n\r\n";
}

// The whole view of a file's bytes as the README describes it: the lines of
// the bytes run (an LF or 12 bytes close one), each byte's cell, the text
// column in column 39 after an LF and 38 otherwise; each character on the
// line that holds its last byte, a space on the line before for each of its
// bytes there; LF ends a line and shows nothing; a byte order mark at the
// very start shows nothing.
inline std::string view(const std::string& data, const std::string& name, bool in_colour,
                        const encoding* chosen = nullptr, bool regular_file = true) {
    const std::string text = as_windows_text(data);
    const encoding enc = chosen != nullptr ? *chosen : detected(text, regular_file);
    std::vector<piece> pieces = pieces_of(text, enc);
    std::vector<std::size_t> piece_at(text.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        for (std::size_t k = 0; k < pieces[i].len; ++k) piece_at[pieces[i].start + k] = i;
    }
    std::string out = heading(name, enc);
    static const char* const HEX = "0123456789ABCDEF";
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = start;
        while (end < text.size() && end - start < 12 && (end == start || text[end - 1] != '\n')) {
            ++end;
        }
        const bool at_lf = text[end - 1] == '\n';
        std::string cells, column;
        for (std::size_t i = start; i < end; ++i) {
            const piece& p = pieces[piece_at[i]];
            const shown_piece s = shown(p);
            const unsigned char b = static_cast<unsigned char>(text[i]);
            const bool last_byte = i == p.start + p.len - 1;
            const bool cut_here = p.start + p.len > end;
            cells += " " + coloured(std::string{HEX[b >> 4], HEX[b & 15]}, s.cells, in_colour);
            if (!last_byte && cut_here) {
                column += ' ';
            } else if (last_byte && !(enc == encoding::utf8 && p.start == 0 && !p.broken &&
                                      p.code_point == 0xFEFF)) {
                column += coloured(s.text, s.text_colour, in_colour);
            }
        }
        const std::size_t filler = (at_lf ? 38 : 37) - 3 * (end - start);
        out += cells + std::string(filler, ' ') + column + "\r\n";
        start = end;
    }
    return out;
}

} // namespace view_model
