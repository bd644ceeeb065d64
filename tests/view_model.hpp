// A deliberately plain model of the view, written from the README's rules
// ("Reading a dump", "The encoding", the colours and the marks) and sharing
// no code with the tool: its own decoders (code page 932 from the table that
// Python's cp932 codec makes, tests/fixtures/cp932_pairs.inc; UTF-8 by the
// Unicode standard's table of well-formed sequences), its own list of marks
// (tests/fixtures/invisible_ranges.inc, made from Unicode's data).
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

// How much of a block's bytes beyond ASCII a reading makes into text: +1
// for each byte of a character that text is made of, -1 for each byte that
// is no character or a character that text seldom has, 0 for the others.
// In UTF-8, characters of three or four bytes are text; Latin letters of
// two bytes are text when the letters in a row have ASCII (or the block's
// edge) on both sides. In Shift-JIS, the pairs led by 81 to 84 and 88 to 98
// are text, the other pairs seldom; half-width katakana in a row are text
// unless a letter A to Z or a to z touches them, then seldom, or they stand
// between words of those letters (past spaces and punctuation), then
// neither. Only the bytes before `end` are read.
inline long text_of(const std::string& block, encoding enc, std::size_t end) {
    // UTF-8 reads the whole block, and stops at the character that its end
    // cuts; Shift-JIS reads the bytes before that character.
    const std::vector<piece> all =
        pieces_of(enc == encoding::utf8 ? block : block.substr(0, end), enc);
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(block[i]); };
    auto letter_at = [&](std::size_t i) {
        unsigned b = i < block.size() ? byte(i) | 0x20U : 0;
        return b >= 'a' && b <= 'z';
    };
    // Spaces, tabs and the ASCII punctuation marks stand between words.
    auto between = [&](std::size_t i) {
        unsigned b = byte(i);
        return b == ' ' || b == '\t' || (b >= 0x21 && b <= 0x2F) || (b >= 0x3A && b <= 0x40) ||
               (b >= 0x5B && b <= 0x60) || (b >= 0x7B && b <= 0x7E);
    };
    auto between_latin_words = [&](std::size_t from, std::size_t to) {
        while (from > 0 && between(from - 1)) --from;
        while (to < block.size() && between(to)) ++to;
        return from > 0 && letter_at(from - 1) && letter_at(to);
    };
    auto in_a_row = [&](const piece& p) {
        if (p.broken) return false;
        if (enc == encoding::utf8) {
            return p.len == 2 && p.code_point >= 0xC0 && p.code_point <= 0x24F &&
                   p.code_point != 0xD7 && p.code_point != 0xF7;
        }
        return p.code_point >= 0xFF61 && p.code_point <= 0xFF9F;
    };
    long text = 0;
    for (std::size_t k = 0; k < all.size();) {
        const piece& p = all[k];
        if (p.cut_by_the_end) break;
        if (in_a_row(p)) {
            std::size_t j = k, bytes = 0;
            while (j < all.size() && !all[j].cut_by_the_end && in_a_row(all[j]))
                bytes += all[j++].len;
            std::size_t from = p.start, to = p.start + bytes;
            long n = static_cast<long>(bytes);
            if (enc == encoding::utf8) {
                bool ascii_before = from == 0 || byte(from - 1) < 0x80;
                bool ascii_after = to >= block.size() || byte(to) < 0x80;
                text += ascii_before && ascii_after ? n : 0;
            } else if ((from > 0 && letter_at(from - 1)) || letter_at(to)) {
                text -= n;
            } else if (!between_latin_words(from, to)) {
                text += n;
            }
            k = j;
            continue;
        }
        long n = static_cast<long>(p.len);
        if (p.broken) {
            text -= n;
        } else if (enc == encoding::utf8 && p.len >= 3) {
            text += n;
        } else if (enc == encoding::shift_jis && p.len == 2) {
            unsigned lead = byte(p.start);
            text += (lead >= 0x81 && lead <= 0x84) || (lead >= 0x88 && lead <= 0x98) ? n : -n;
        }
        ++k;
    }
    return text;
}

constexpr std::size_t BLOCK = 65536;

// The README's rule, on the text as the dump reads it (CRs dropped, up to
// the first Ctrl-Z): UTF-8 when its first three bytes are the byte order
// mark; else, from its first 64 KiB, the reading that makes more of the
// bytes into text, Shift-JIS on a tie; a UTF-8 character cut by the end is
// read by neither. A first block with no evidence, ASCII alone or ASCII and
// a character that its end cuts, is no answer: a regular file is read on,
// and the 64 KiB from 64 bytes before its first byte beyond ASCII decide;
// from a pipe, ASCII is Shift-JIS, and a cut character is decided, with the
// 64 bytes before it, by the bytes after the block that finish it.
inline encoding detected(const std::string& text, bool regular_file) {
    if (text.starts_with("\xEF\xBB\xBF")) return encoding::utf8;
    auto beyond_ascii = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
    auto first = std::find_if(text.begin(), text.end(), beyond_ascii);
    if (first == text.end()) return encoding::shift_jis;
    std::size_t first_at = static_cast<std::size_t>(first - text.begin());
    std::string block = text.substr(0, BLOCK);
    if (first_at >= BLOCK || next_utf8(block, first_at).cut_by_the_end) {
        // The evidence is read with the 64 bytes of ASCII before it.
        std::size_t from = first_at > 64 ? first_at - 64 : 0;
        if (regular_file) {
            block = text.substr(from, BLOCK);
        } else if (first_at >= BLOCK) {
            return encoding::shift_jis;
        } else {
            block = text.substr(from, first_at - from + next_utf8(text, first_at).len);
        }
    }
    std::size_t end = block.size();
    const std::vector<piece> utf8 = pieces_of(block, encoding::utf8);
    if (!utf8.empty() && utf8.back().cut_by_the_end) end = utf8.back().start;
    return text_of(block, encoding::utf8, end) > text_of(block, encoding::shift_jis, end)
               ? encoding::utf8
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

// The characters the view shows as a mark, from Unicode's own data by the
// README's rule (tests/fixtures/invisible_ranges.inc); those that are no
// control show as ◌.
inline bool invisible(std::uint32_t cp) {
    static const std::pair<std::uint32_t, std::uint32_t> RANGES[] = {
#include "fixtures/invisible_ranges.inc"
    };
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
    } else if (invisible(p.code_point)) {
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
