#include "text_column.hpp"

#include <algorithm>
#include <cstring>

#include "ansi.hpp"
#include "cp932_table.hpp"
#include "utf8.hpp"

namespace sjdump {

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
            // Decided by the next line: see cut_fate_of.
            column.carry.len = static_cast<std::uint8_t>(n - i);
            std::memcpy(column.carry.bytes.data(), run + i, column.carry.len);
            return at;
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
            if (std::size_t printable = copy_printable(p, static_cast<std::size_t>(end - p), at)) {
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
            // The line's last byte, cut from its trail: decided by the next
            // line, see cut_fate_of.
            column.carry.bytes[0] = static_cast<unsigned char>(b);
            column.carry.len = 1;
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

// The text of a line, the carried bytes and the line's read as one run;
// in colour, the kinds of the line's bytes too.
template <bool COLOUR>
std::size_t show_text(text_column& column, const view_line_bytes& line, std::size_t len,
                      bool cut_may_go_on, unsigned char* out, char_kind* kinds) {
    std::array<unsigned char, MAX_CARRY + BYTES_PER_LINE + VIEW_READS_PAST>
        joined; // NOLINT: filled before it is read
    const unsigned char* run = line.data();
    std::size_t n = len;
    view_carry& carry = column.carry;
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

bool cut_is_control(const text_column& column, const unsigned char* next, std::size_t n) {
    if (column.encoding != text_encoding::utf8) return false;
    const view_carry& carry = column.carry;
    std::array<unsigned char, MAX_CARRY + 3> joined{};
    std::memcpy(joined.data(), carry.bytes.data(), carry.len);
    std::memcpy(joined.data() + carry.len, next, std::min<std::size_t>(n, 3));
    decoded d = decode_utf8(joined.data(), carry.len + std::min<std::size_t>(n, 3));
    return d.state == decoded::ok && shown_as(d.code_point).kind == char_kind::control;
}

std::size_t put_cut_placeholder(text_column& column, unsigned char* out) {
    column.carry.len = 0;
    return put_marked(BROKEN, column.colour, out);
}

} // namespace sjdump
