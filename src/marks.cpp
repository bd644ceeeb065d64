#include "marks.hpp"

#include <cstring>

#include "encoding.hpp"

namespace sjdump {

namespace {
// C0 and DEL have pictures of their own; the other controls that would act
// on the terminal share one mark, and what only shows nothing or moves its
// neighbours another.
shown_char marked(std::uint32_t code_point) {
    if (code_point < 0x20) return {CONTROL_PICTURES + code_point, char_kind::control};
    if (code_point == 0x7F) return {SYMBOL_FOR_DELETE, char_kind::control};
    if (code_point <= 0x9F) return {C1_MARK, char_kind::control};
    return {HIDDEN_MARK, char_kind::hidden};
}
} // namespace

shown_char shown_as(std::uint32_t code_point) {
    if (code_point < 0x10000 && MARKED_SIXTEENS[code_point / 16] == 0) {
        return {code_point, char_kind::plain};
    }
    for (const mark_range& range : MARK_RANGES) {
        if (code_point < range.first) break;
        if (code_point <= range.last) return marked(code_point);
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

} // namespace sjdump
