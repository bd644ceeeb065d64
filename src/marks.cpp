#include "marks.hpp"

#include <cstring>

#include "encoding.hpp"

namespace sjdump {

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

} // namespace sjdump
