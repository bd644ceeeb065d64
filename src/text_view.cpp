#include "text_view.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "cp932_table.hpp"

namespace sjdump {

namespace {

constexpr std::uint32_t PLACEHOLDER = 0xFFFD;
constexpr std::uint32_t BYTE_ORDER_MARK = 0xFEFF;

bool continues(unsigned char b) { return (b & 0xC0) == 0x80; }

// Well-formed UTF-8 only: no overlong forms, surrogates or values beyond
// U+10FFFF.
inline decoded decode_utf8(const unsigned char* p, std::size_t n) {
    unsigned b = p[0];
    if (b < 0x80) return {decoded::ok, b, 1};
    std::size_t len = 0;
    std::uint32_t cp = 0;
    unsigned low = 0x80, high = 0xBF; // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2, cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3, cp = b & 0x0F;
        if (b == 0xE0) low = 0xA0;
        if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4, cp = b & 0x07;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F;
    } else {
        return {decoded::bad, 0, 1};
    }
    for (std::size_t i = 1; i < len; ++i) {
        if (i == n) return {decoded::cut, 0, n};
        bool fits = i == 1 ? p[i] >= low && p[i] <= high : continues(p[i]);
        if (!fits) return {decoded::bad, 0, i};
        cp = (cp << 6) | (p[i] & 0x3FU);
    }
    return {decoded::ok, cp, len};
}

constexpr bool is_lead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Where each byte's row of CP932_PAIRS starts: row 0, all of it no
// character, for the bytes that lead no pair.
constexpr auto CP932_ROWS = [] {
    std::array<std::uint16_t, 256> rows{};
    unsigned row = 0;
    for (unsigned b = 0; b < 256; ++b) {
        if (is_lead(b)) rows[b] = static_cast<std::uint16_t>(++row * CP932_ROW_LEN);
    }
    return rows;
}();
static_assert(CP932_ROWS[0xFC] == 60 * CP932_ROW_LEN);

inline decoded decode_cp932(const unsigned char* p, std::size_t n) {
    unsigned b = p[0];
    if (b < 0x80) return {decoded::ok, b, 1};
    if (b >= 0xA1 && b <= 0xDF) return {decoded::ok, 0xFF61 + (b - 0xA1), 1}; // half-width kana
    if (!is_lead(b)) return {decoded::bad, 0, 1}; // 0x80, 0xA0, 0xFD to 0xFF
    if (n < 2) return {decoded::cut, 0, 1};
    std::uint32_t cp = CP932_PAIRS[CP932_ROWS[b] + p[1]];
    if (cp != 0) return {decoded::ok, cp, 2};
    // No character: the byte after the lead goes with it, unless it is
    // ASCII, which is read again.
    return {decoded::bad, 0, p[1] < 0x80 ? std::size_t{1} : std::size_t{2}};
}

} // namespace

view_asked asked_view(const char* variable) {
    if (variable == nullptr) return view_asked::unset;
    if (std::strcmp(variable, "text") == 0) return view_asked::text;
    if (std::strcmp(variable, "bytes") == 0) return view_asked::bytes;
    return view_asked::unset;
}

bool locale_shows_unicode(const locale_facts& facts) {
    return !facts.installed || facts.utf8 || facts.c_locale;
}

colour_asked asked_colour(const char* variable) {
    if (variable == nullptr) return colour_asked::unset;
    if (std::strcmp(variable, "always") == 0) return colour_asked::always;
    if (std::strcmp(variable, "never") == 0) return colour_asked::never;
    return colour_asked::unset;
}

const char* encoding_name(text_encoding encoding) {
    return encoding == text_encoding::utf8 ? "UTF-8" : "Shift-JIS";
}

encoding_asked asked_encoding(const char* variable) {
    if (variable == nullptr) return encoding_asked::unset;
    // Lower case, without hyphens, and no longer than the longest name.
    char name[10] = {};
    std::size_t n = 0;
    for (const char* c = variable; *c != 0; ++c) {
        if (*c == '-') continue;
        if (n + 1 == sizeof name) return encoding_asked::unset;
        name[n++] = *c >= 'A' && *c <= 'Z' ? static_cast<char>(*c - 'A' + 'a') : *c;
    }
    if (std::strcmp(name, "shiftjis") == 0) return encoding_asked::cp932;
    if (std::strcmp(name, "utf8") == 0) return encoding_asked::utf8;
    return encoding_asked::unset;
}

decoded decode_char(const unsigned char* p, std::size_t n, text_encoding encoding) {
    return encoding == text_encoding::utf8 ? decode_utf8(p, n) : decode_cp932(p, n);
}

std::size_t ascii_prefix(const unsigned char* block, std::size_t len) {
    std::size_t i = 0;
    while (i < len && block[i] < 0x80) ++i;
    return i;
}

namespace {

// How often a reading of the block breaks, and how many characters beyond
// ASCII it makes; a character cut by the block's end is neither.
struct reading {
    std::size_t broken = 0; // places where it breaks: runs of placeholders
    std::size_t characters = 0;
    std::size_t long_characters = 0; // of three or four bytes
};

reading read_block(const unsigned char* block, std::size_t len, text_encoding encoding) {
    reading r;
    bool breaking = false; // the last thing read was no character
    for (std::size_t i = 0; i < len;) {
        if (block[i] < 0x80) {
            breaking = false;
            ++i;
            continue;
        }
        decoded d = decode_char(block + i, len - i, encoding);
        if (d.state == decoded::cut) break;
        if (d.state == decoded::bad) {
            // One stray byte breaks the character around it into a run of
            // placeholders: one place.
            if (!breaking) ++r.broken;
            breaking = true;
        } else {
            ++r.characters;
            if (d.len >= 3) ++r.long_characters;
            breaking = false;
        }
        i += d.len;
    }
    return r;
}

} // namespace

text_encoding detect_encoding(const unsigned char* block, std::size_t len) {
    if (len >= 3 && block[0] == 0xEF && block[1] == 0xBB && block[2] == 0xBF) {
        return text_encoding::utf8;
    }
    // Bytes beyond ASCII make well-formed UTF-8 by chance but seldom, and
    // code page 932 characters often (any two of most bytes are one): a
    // reading as UTF-8 that mostly holds is the evidence. Two-byte UTF-8
    // alone is also half-width katakana, which code page 932 reads as well.
    reading utf8 = read_block(block, len, text_encoding::utf8);
    if (utf8.characters == 0 || utf8.broken * MANY_CHARACTERS_PER_BROKEN > utf8.characters) {
        return text_encoding::cp932;
    }
    if (utf8.long_characters > 0) return text_encoding::utf8;
    reading cp932 = read_block(block, len, text_encoding::cp932);
    return cp932.broken > utf8.broken ? text_encoding::utf8 : text_encoding::cp932;
}

namespace {

constexpr std::uint32_t CONTROL_PICTURES = 0x2400; // U+2400 + the byte, for C0
constexpr std::uint32_t SYMBOL_FOR_DELETE = 0x2421;
constexpr std::uint32_t C1_MARK = 0x25AF;     // WHITE VERTICAL RECTANGLE
constexpr std::uint32_t HIDDEN_MARK = 0x25CC; // DOTTED CIRCLE

// The characters that the view does not send as they are, in order: each
// row's characters are shown as its mark (C0 as its control picture).
struct mark_row {
    std::uint32_t first, last;
    std::uint32_t mark;
    char_kind kind;
};

constexpr mark_row MARK_ROWS[] = {
    {0x0000, 0x001F, CONTROL_PICTURES, char_kind::control}, // C0, TAB and ESC among them
    {0x007F, 0x007F, SYMBOL_FOR_DELETE, char_kind::control},
    {0x0080, 0x009F, C1_MARK, char_kind::control}, // C1: CSI, NEL, OSC, ...
    {0x00AD, 0x00AD, HIDDEN_MARK, char_kind::hidden}, // soft hyphen
    {0x034F, 0x034F, HIDDEN_MARK, char_kind::hidden}, // combining grapheme joiner
    {0x061C, 0x061C, HIDDEN_MARK, char_kind::hidden}, // Arabic letter mark
    {0x115F, 0x1160, HIDDEN_MARK, char_kind::hidden}, // Hangul fillers
    {0x180E, 0x180E, HIDDEN_MARK, char_kind::hidden}, // Mongolian vowel separator
    {0x200B, 0x200F, HIDDEN_MARK, char_kind::hidden}, // zero width space to RLM
    {0x2028, 0x202E, HIDDEN_MARK, char_kind::hidden}, // separators, bidi embeddings
    {0x2060, 0x2064, HIDDEN_MARK, char_kind::hidden}, // word joiner, invisible operators
    {0x2066, 0x206F, HIDDEN_MARK, char_kind::hidden}, // bidi isolates, deprecated formats
    {0x3164, 0x3164, HIDDEN_MARK, char_kind::hidden}, // Hangul filler
    {0xFEFF, 0xFEFF, HIDDEN_MARK, char_kind::hidden}, // byte order mark, zero width
    {0xFFA0, 0xFFA0, HIDDEN_MARK, char_kind::hidden}, // half-width Hangul filler
    {0xFFF9, 0xFFFB, HIDDEN_MARK, char_kind::hidden}, // interlinear annotation
    {0xE0000, 0xE007F, HIDDEN_MARK, char_kind::hidden}, // tags
};

// For each 16 code points of the Basic Multilingual Plane, whether a row
// holds any of them: most characters need only this look-up.
constexpr auto MARKED_SIXTEENS = [] {
    std::array<std::uint8_t, 0x10000 / 16> marked{};
    for (const mark_row& row : MARK_ROWS) {
        for (std::uint32_t cp = row.first; cp <= row.last && cp < 0x10000; ++cp) {
            marked[cp / 16] = 1;
        }
    }
    return marked;
}();

} // namespace

shown_char shown_as(std::uint32_t code_point) {
    if (code_point < 0x10000 && MARKED_SIXTEENS[code_point / 16] == 0) {
        return {code_point, char_kind::plain};
    }
    for (const mark_row& row : MARK_ROWS) {
        if (code_point < row.first) break;
        if (code_point <= row.last) {
            bool each = row.mark == CONTROL_PICTURES;
            return {each ? row.mark + code_point : row.mark, row.kind};
        }
    }
    return {code_point, char_kind::plain};
}

std::size_t hide_marked_characters(unsigned char* text, std::size_t len) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < len;) {
        decoded d = decode_utf8(text + i, len - i);
        if (d.state == decoded::ok && shown_as(d.code_point).kind != char_kind::plain) {
            text[kept++] = '?';
        } else {
            std::memmove(text + kept, text + i, d.len);
            kept += d.len;
        }
        i += d.len;
    }
    return kept;
}

bool carry_decides(const text_column& column, unsigned char b) {
    const view_carry& carry = column.carry;
    if (column.encoding == text_encoding::cp932) {
        return b >= 0x80 || CP932_PAIRS[CP932_ROWS[carry.bytes[0]] + b] != 0;
    }
    std::array<unsigned char, 4> joined{};
    std::memcpy(joined.data(), carry.bytes.data(), carry.len);
    joined[carry.len] = b;
    return decode_utf8(joined.data(), carry.len + 1).state != decoded::bad;
}

std::size_t put_utf8(std::uint32_t code_point, unsigned char* out) {
    std::uint32_t cp = code_point;
    if (cp < 0x80) {
        out[0] = static_cast<unsigned char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
    out[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 4;
}

namespace {

// Copies the printable ASCII at p, up to 8 bytes and no more than left, as
// one word (what the copy writes past it is overwritten next, or unused),
// and returns how many bytes it copied. p must be readable for 8 bytes.
std::size_t copy_printable(const unsigned char* p, std::size_t left, unsigned char* at) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    std::memcpy(at, &word, 8);
    std::size_t printable = printable_in_word(word);
    return printable < left ? printable : left;
}

// Writes what the view shows for a character that is not plain: its mark,
// between two escapes when the view is in colour.
std::size_t put_marked(shown_char shown, bool colour, unsigned char* at) {
    if (!colour) return put_utf8(shown.code_point, at);
    std::memcpy(at, shown.kind == char_kind::broken ? SGR_BROKEN : SGR_MARKED, SGR_LEN);
    std::size_t n = SGR_LEN + put_utf8(shown.code_point, at + SGR_LEN);
    std::memcpy(at + n, SGR_RESET, SGR_LEN);
    return n + SGR_LEN;
}

constexpr shown_char BROKEN = {PLACEHOLDER, char_kind::broken};

// Where a line's bytes stand in the run of carried and own bytes, and the
// kind of each, when the caller asks.
struct kind_marks {
    char_kind* kinds; // or null
    std::size_t carried;

    void mark(std::size_t at, std::size_t len, char_kind kind) const {
        if (kinds == nullptr) return;
        for (std::size_t k = at; k < at + len; ++k) {
            if (k >= carried) kinds[k - carried] = kind;
        }
    }
};

// The mark of a control byte (below 0x20, or DEL) at `where` in the run.
template <bool COLOUR>
std::size_t put_control(unsigned char b, unsigned char* at, const kind_marks& marks,
                        std::size_t where) {
    shown_char shown = shown_as(b);
    if (!COLOUR) {
        // Three bytes, E2 90 xx: one 4-byte store, its last byte overwritten
        // next, or unused.
        std::uint32_t packed = 0x90E2U | ((0x80U | (shown.code_point & 0x3FU)) << 16);
        std::memcpy(at, &packed, 4);
        return 3;
    }
    marks.mark(where, 1, shown.kind);
    return put_marked(shown, true, at);
}

// The text of a line in UTF-8: the decoder is inlined here. run must be
// readable for VIEW_READS_PAST bytes past its end.
template <bool COLOUR>
std::size_t show_utf8(text_column& column, const unsigned char* run, std::size_t n,
                      bool cut_may_go_on, unsigned char* out, const kind_marks& marks) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < n;) {
        unsigned b = run[i];
        if (b < 0x80) {
            // ASCII, most of any text, is itself; a control is its mark.
            if (std::size_t printable = copy_printable(run + i, n - i, out + at)) {
                at += printable;
                i += printable;
                continue;
            }
            at += put_control<COLOUR>(b, out + at, marks, i);
            ++i;
            continue;
        }
        // So is a well-formed character of three bytes whose first byte
        // allows any two continuation bytes (not 0xE0 and 0xED) and that is
        // no mark: kana and kanji among them.
        if (b >= 0xE1 && b != 0xED && b <= 0xEF && i + 2 < n && continues(run[i + 1]) &&
            continues(run[i + 2]) &&
            MARKED_SIXTEENS[((b & 0x0FU) << 8) | ((run[i + 1] & 0x3FU) << 2) |
                            ((run[i + 2] & 0x3FU) >> 4)] == 0) {
            std::memcpy(out + at, run + i, 3);
            at += 3;
            i += 3;
            continue;
        }
        decoded d = decode_utf8(run + i, n - i);
        if (d.state == decoded::cut && cut_may_go_on) {
            // Shown on the next line; a space here for each of its bytes.
            column.carry.len = static_cast<std::uint8_t>(n - i);
            std::memcpy(column.carry.bytes.data(), run + i, column.carry.len);
            std::memset(out + at, ' ', column.carry.len);
            return at + column.carry.len;
        }
        shown_char shown = d.state == decoded::ok ? shown_as(d.code_point) : BROKEN;
        if (shown.kind == char_kind::plain) {
            at += put_utf8(shown.code_point, out + at);
        } else if (d.code_point != BYTE_ORDER_MARK || !column.at_start || i != 0) {
            // A byte order mark at the file's start says how the file is
            // read, as the file line does; anywhere else it is a mark.
            at += put_marked(shown, COLOUR, out + at);
            marks.mark(i, d.len, shown.kind);
        }
        i += d.len;
    }
    return at;
}

// The UTF-8 of a character of the Basic Multilingual Plane beyond ASCII as
// one word, its first byte lowest and its length in the top byte, which one
// 4-byte store writes.
constexpr std::uint32_t packed_utf8(std::uint32_t cp) {
    if (cp < 0x800) return (0xC0 | (cp >> 6)) | ((0x80 | (cp & 0x3F)) << 8) | (2U << 24);
    return (0xE0 | (cp >> 12)) | ((0x80 | ((cp >> 6) & 0x3F)) << 8) | ((0x80 | (cp & 0x3F)) << 16) |
           (3U << 24);
}

constexpr std::uint32_t PACKED_PLACEHOLDER = packed_utf8(PLACEHOLDER);

// Each byte beyond ASCII read alone: a half-width katakana, else U+FFFD (a
// lead byte whose pair is no character, and the bytes that are none).
constexpr auto CP932_SINGLES = [] {
    std::array<std::uint32_t, 256> singles{};
    for (unsigned b = 0x80; b < 0x100; ++b) {
        bool kana = b >= 0xA1 && b <= 0xDF;
        singles[b] = kana ? packed_utf8(0xFF61 + (b - 0xA1)) : PACKED_PLACEHOLDER;
    }
    return singles;
}();

// The text of a line in code page 932: decode_cp932 as table look-ups, with
// one test for ASCII and one for a pair that is a character. run must be
// readable for VIEW_READS_PAST bytes past its end.
template <bool COLOUR>
std::size_t show_cp932(text_column& column, const unsigned char* run, std::size_t n,
                       bool cut_may_go_on, unsigned char* out, const kind_marks& marks) {
    const unsigned char* p = run;
    const unsigned char* end = run + n;
    unsigned char* at = out;
    while (p != end) {
        if (*p < 0x80) {
            if (std::size_t printable =
                    copy_printable(p, static_cast<std::size_t>(end - p), at)) {
                at += printable;
                p += printable;
                continue;
            }
            at += put_control<COLOUR>(*p, at, marks, static_cast<std::size_t>(p - run));
            ++p;
            continue;
        }
        const unsigned char* first = p;
        unsigned b = *p++;
        std::uint32_t shown;
        if (p != end) {
            std::uint32_t cp = CP932_PAIRS[CP932_ROWS[b] + *p];
            if (cp != 0) {
                shown = packed_utf8(cp);
                ++p;
            } else {
                // A lead byte and a byte beyond ASCII that make no
                // character: one placeholder.
                if (CP932_ROWS[b] != 0 && *p >= 0x80) ++p;
                shown = CP932_SINGLES[b];
            }
        } else if (cut_may_go_on && CP932_ROWS[b] != 0) {
            // The line's last byte, cut from its trail: shown on the next
            // line, with a space here.
            column.carry.bytes[0] = static_cast<unsigned char>(b);
            column.carry.len = 1;
            *at++ = ' ';
            break;
        } else {
            shown = CP932_SINGLES[b];
        }
        if (COLOUR && shown == PACKED_PLACEHOLDER) {
            at += put_marked(BROKEN, true, at);
            marks.mark(static_cast<std::size_t>(first - run), static_cast<std::size_t>(p - first),
                       char_kind::broken);
            continue;
        }
        std::memcpy(at, &shown, 4); // the 4th byte is overwritten next, or unused
        at += shown >> 24;
    }
    return static_cast<std::size_t>(at - out);
}

} // namespace

namespace {

// The text of a line, the carried bytes and the line's read as one run;
// in colour, the kinds of the line's bytes too.
template <bool COLOUR>
std::size_t show_text(text_column& column, const view_line_bytes& line, std::size_t len,
                      bool cut_may_go_on, unsigned char* out, char_kind* kinds) {
    std::array<unsigned char, 3 + 12 + VIEW_READS_PAST> joined; // NOLINT: filled before it is read
    const unsigned char* run = line.data();
    std::size_t n = len;
    view_carry& carry = column.carry;
    // Should this line cut a character, and the next byte show it to be
    // none, the line is shown again from here.
    column.cut_line_carry = carry;
    column.cut_line_at_start = column.at_start;
    kind_marks marks{kinds, carry.len};
    if (COLOUR) std::fill_n(kinds, len, char_kind::plain);
    if (carry.len > 0) {
        std::memcpy(joined.data(), carry.bytes.data(), carry.len);
        std::memcpy(joined.data() + carry.len, line.data(), len);
        std::memset(joined.data() + carry.len + len, 0, VIEW_READS_PAST);
        run = joined.data();
        n = std::size_t{carry.len} + len;
        carry.len = 0;
    }
    std::size_t shown = column.encoding == text_encoding::utf8
                            ? show_utf8<COLOUR>(column, run, n, cut_may_go_on, out, marks)
                            : show_cp932<COLOUR>(column, run, n, cut_may_go_on, out, marks);
    column.at_start = false;
    return shown;
}

} // namespace

std::size_t view_text(text_column& column, const view_line_bytes& line, std::size_t len,
                      bool cut_may_go_on, unsigned char* out) {
    return show_text<false>(column, line, len, cut_may_go_on, out, nullptr);
}

std::size_t view_coloured_text(text_column& column, const view_line_bytes& line, std::size_t len,
                               bool cut_may_go_on, unsigned char* out, char_kind* kinds) {
    return show_text<true>(column, line, len, cut_may_go_on, out, kinds);
}

} // namespace sjdump
