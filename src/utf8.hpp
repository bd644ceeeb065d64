// UTF-8 lengths and writing, for the view and the names it shows.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sjdump {

// The bytes of a code point's UTF-8.
constexpr std::size_t utf8_length(std::uint32_t code_point) {
    if (code_point < 0x80) return 1;
    if (code_point < 0x800) return 2;
    return code_point < 0x10000 ? 3 : 4;
}

// The bytes of the character that a first byte starts (1 for a byte that
// starts none: ASCII, or one that continues a character).
constexpr std::size_t utf8_length_of_lead(unsigned char b) {
    if (b < 0xC0) return 1;
    if (b < 0xE0) return 2;
    return b < 0xF0 ? 3 : 4;
}

// Appends the UTF-8 of a code point at out and returns the bytes written.
inline std::size_t put_utf8(std::uint32_t code_point, unsigned char* out) {
    std::uint32_t cp = code_point;
    std::size_t len = utf8_length(cp);
    switch (len) {
    case 1:
        out[0] = static_cast<unsigned char>(cp);
        break;
    case 2:
        out[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        break;
    case 3:
        out[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        break;
    default:
        out[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
        out[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        out[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        break;
    }
    return len;
}

} // namespace sjdump
