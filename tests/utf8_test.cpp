/*
 * Checks that put_utf8 writes the first and last code point of each UTF-8 length as the expected
 * bytes, and that utf8_length and utf8_length_of_lead give a character's length from its code
 * point and from its first byte.
 */
#include "utf8.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// UTF-8 out, at the edges of each length, the expected bytes written out.
TEST(utf8, put_utf8_writes_each_length_to_its_edges) {
    struct row {
        std::uint32_t code_point;
        std::string utf8;
    };
    const row rows[] = {
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const row& r : rows) {
        unsigned char out[4];
        std::size_t n = sjdump::put_utf8(r.code_point, out);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), n), r.utf8) << r.code_point;
    }
}

TEST(utf8, lengths_by_code_point_and_by_first_byte) {
    EXPECT_EQ(sjdump::utf8_length(0x7F), 1U);
    EXPECT_EQ(sjdump::utf8_length(0x80), 2U);
    EXPECT_EQ(sjdump::utf8_length(0x7FF), 2U);
    EXPECT_EQ(sjdump::utf8_length(0x800), 3U);
    EXPECT_EQ(sjdump::utf8_length(0xFFFF), 3U);
    EXPECT_EQ(sjdump::utf8_length(0x10000), 4U);
    // 0x80 can only continue a character; as a first byte it counts as one byte.
    EXPECT_EQ(sjdump::utf8_length_of_lead(0x41), 1U);
    EXPECT_EQ(sjdump::utf8_length_of_lead(0x80), 1U);
    EXPECT_EQ(sjdump::utf8_length_of_lead(0xC2), 2U);
    EXPECT_EQ(sjdump::utf8_length_of_lead(0xDF), 2U);
    EXPECT_EQ(sjdump::utf8_length_of_lead(0xE0), 3U);
    EXPECT_EQ(sjdump::utf8_length_of_lead(0xEF), 3U);
    EXPECT_EQ(sjdump::utf8_length_of_lead(0xF0), 4U);
}

} // namespace
