#include "encoding.hpp"

#include <cstring>

namespace sjdump {

const char* encoding_name(text_encoding encoding) {
    return encoding == text_encoding::utf8 ? "UTF-8" : "Shift-JIS";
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

text_encoding detect_input_encoding(text_input& in, input_cursor& at) {
    at = read_full_block(in);
    auto len = static_cast<std::size_t>(at.end - at.next);
    if (ascii_prefix(at.next, len) < len || in.ended || !can_rewind(in)) {
        return detect_encoding(at.next, len);
    }
    text_encoding encoding = text_encoding::cp932;
    for (std::size_t read = len; read < READ_ON_LIMIT && !in.ended; read += len) {
        input_cursor more = read_full_block(in);
        len = static_cast<std::size_t>(more.end - more.next);
        std::size_t ascii = ascii_prefix(more.next, len);
        if (ascii < len) {
            std::memmove(in.block.data(), more.next + ascii, len - ascii);
            more = read_full_block(in, len - ascii);
            encoding = detect_encoding(more.next, static_cast<std::size_t>(more.end - more.next));
            break;
        }
    }
    // A read error on the way is met again, and said, by the dump.
    at = rewind(in) ? read_full_block(in) : input_cursor{};
    return encoding;
}

} // namespace sjdump
