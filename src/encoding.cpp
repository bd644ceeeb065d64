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

namespace {

// Where the evidence of a block starts (its first byte beyond ASCII), when
// the block has none to give: ASCII alone, or ASCII and then the start of a
// UTF-8 character that the block's end cuts. len when it has.
std::size_t evidence_missing_from(const unsigned char* block, std::size_t len) {
    std::size_t ascii = ascii_prefix(block, len);
    if (ascii == len) return ascii;
    return decode_utf8(block + ascii, len - ascii).state == decoded::cut ? ascii : len + 1;
}

// The cut character at the end of a pipe's first block, finished from the
// bytes after the block, which must come anyway, and the one character
// decides; those bytes are handed out after the block.
text_encoding finish_cut_character(text_input& in, const unsigned char* tail, std::size_t n) {
    std::array<unsigned char, 4> character{};
    std::memcpy(character.data(), tail, n);
    while (n < character.size() && decode_utf8(character.data(), n).state == decoded::cut) {
        int b = read_past_block(in);
        if (b == END_OF_INPUT) break;
        character[n++] = static_cast<unsigned char>(b);
    }
    return detect_encoding(character.data(), n);
}

} // namespace

text_encoding detect_input_encoding(text_input& in, input_cursor& at) {
    if (in.typed) {
        // Each line is shown as it is typed: nothing is waited for.
        at = input_cursor{};
        return in.typed_shift_jis ? text_encoding::cp932 : text_encoding::utf8;
    }
    at = read_full_block(in);
    auto len = static_cast<std::size_t>(at.end - at.next);
    std::size_t missing = evidence_missing_from(at.next, len);
    if (missing > len || in.ended) return detect_encoding(at.next, len);
    if (!can_rewind(in)) {
        if (missing == len) return detect_encoding(at.next, len);
        return finish_cut_character(in, at.next + missing, len - missing);
    }
    // A file is read on; a cut character is kept for the bytes that finish it.
    text_encoding encoding = text_encoding::cp932;
    std::size_t kept = len - missing;
    std::memmove(in.block.data(), at.next + missing, kept);
    for (std::size_t read = len; read < READ_ON_LIMIT && !in.ended;) {
        input_cursor more = read_full_block(in, kept);
        len = static_cast<std::size_t>(more.end - more.next);
        read += len - kept;
        missing = evidence_missing_from(more.next, len);
        if (missing > len) {
            std::size_t from = ascii_prefix(more.next, len);
            std::memmove(in.block.data(), more.next + from, len - from);
            more = read_full_block(in, len - from);
            encoding = detect_encoding(more.next, static_cast<std::size_t>(more.end - more.next));
            break;
        }
        kept = len - missing;
        std::memmove(in.block.data(), more.next + missing, kept);
    }
    // A read error on the way is met again, and said, by the dump.
    at = rewind(in) ? read_full_block(in) : input_cursor{};
    return encoding;
}

} // namespace sjdump
