/*
 * Checks how sjdump decides which characters to mark. shown_as gives each code point a kind
 * (plain, control or hidden) and the code point to display in its place. hide_marked_characters
 * rewrites a UTF-8 name in its own buffer, putting one '?' for each marked character whatever its
 * byte length. The first test walks code points on both sides of each edge; the second feeds whole
 * names and compares the rewritten text.
 */
#include "marks.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using sjdump::char_kind;

// The invisible characters at the edges of Unicode's own list, the
// variation selectors that stay, and the controls with their pictures.
TEST(marks, each_invisible_character_by_unicode_data_is_a_mark) {
    // Every hidden row expects DOT as its display; controls expect a picture of their own, and
    // plain rows expect themselves.
    constexpr std::uint32_t DOT = 0x25CC;
    struct row {
        std::uint32_t code_point, shown;
        char_kind kind;
    };
    // Rows sit in pairs across each edge. 0x007E stays plain while 0x007F becomes a control shown
    // as 0x2421, and 0x0080 to 0x009F all show as 0x25AF. Within 0xE0000 to 0xE0FFF, only 0xE0100
    // to 0xE01EF stay plain.
    const row rows[] = {
        {0x0000, 0x2400, char_kind::control}, {0x001B, 0x241B, char_kind::control},
        {0x001F, 0x241F, char_kind::control}, {0x0020, 0x0020, char_kind::plain},
        {0x007E, 0x007E, char_kind::plain},   {0x007F, 0x2421, char_kind::control},
        {0x0080, 0x25AF, char_kind::control}, {0x009F, 0x25AF, char_kind::control},
        {0x00A0, 0x00A0, char_kind::plain},   {0x00AD, DOT, char_kind::hidden},
        {0x17B3, 0x17B3, char_kind::plain},   {0x17B4, DOT, char_kind::hidden},
        {0x17B5, DOT, char_kind::hidden},     {0x17B6, 0x17B6, char_kind::plain},
        {0x180B, 0x180B, char_kind::plain},   {0x180D, 0x180D, char_kind::plain},
        {0x180E, DOT, char_kind::hidden},     {0x180F, 0x180F, char_kind::plain},
        {0x2029, DOT, char_kind::hidden},     {0x2064, DOT, char_kind::hidden},
        {0x2065, DOT, char_kind::hidden},     {0x2066, DOT, char_kind::hidden},
        {0x2070, 0x2070, char_kind::plain},   {0x3000, 0x3000, char_kind::plain},
        {0xFE00, 0xFE00, char_kind::plain},   {0xFE0F, 0xFE0F, char_kind::plain},
        {0xFEFF, DOT, char_kind::hidden},     {0xFFEF, 0xFFEF, char_kind::plain},
        {0xFFF0, DOT, char_kind::hidden},     {0xFFF8, DOT, char_kind::hidden},
        {0xFFFB, DOT, char_kind::hidden},     {0xFFFC, 0xFFFC, char_kind::plain},
        {0xFFFD, 0xFFFD, char_kind::plain},   {0x1342F, 0x1342F, char_kind::plain},
        {0x13430, DOT, char_kind::hidden},    {0x13438, DOT, char_kind::hidden},
        {0x1BC9F, 0x1BC9F, char_kind::plain}, {0x1BCA0, DOT, char_kind::hidden},
        {0x1BCA3, DOT, char_kind::hidden},    {0x1BCA4, 0x1BCA4, char_kind::plain},
        {0x1D172, 0x1D172, char_kind::plain}, {0x1D173, DOT, char_kind::hidden},
        {0x1D17A, DOT, char_kind::hidden},    {0x1D17B, 0x1D17B, char_kind::plain},
        {0x1F600, 0x1F600, char_kind::plain}, {0xDFFFF, 0xDFFFF, char_kind::plain},
        {0xE0000, DOT, char_kind::hidden},    {0xE007F, DOT, char_kind::hidden},
        {0xE0080, DOT, char_kind::hidden},    {0xE00FF, DOT, char_kind::hidden},
        {0xE0100, 0xE0100, char_kind::plain}, {0xE01EF, 0xE01EF, char_kind::plain},
        {0xE01F0, DOT, char_kind::hidden},    {0xE0FFF, DOT, char_kind::hidden},
        {0xE1000, 0xE1000, char_kind::plain}, {0x10FFFF, 0x10FFFF, char_kind::plain},
    };
    // EXPECT rather than ASSERT lets one run report every wrong row, each tagged with its code
    // point in hex.
    for (const row& r : rows) {
        sjdump::shown_char c = sjdump::shown_as(r.code_point);
        EXPECT_EQ(c.code_point, r.shown) << std::hex << r.code_point;
        EXPECT_EQ(c.kind, r.kind) << std::hex << r.code_point;
    }
}

TEST(marks, a_name_shows_marked_characters_as_question_marks) {
    struct row {
        std::string name, shown;
    };
    // A multi-byte character is replaced by a single byte, so names shrink. The two bytes C2 9B
    // and the four of U+E0080 each become one '?', while é and U+FE0F pass unchanged.
    const row rows[] = {
        {"c1\xC2\x9B"
         "31mred\xC2\x85.txt",
         "c1?31mred?.txt"},
        {"evil\u202Etxt.exe", "evil?txt.exe"},
        {"a\tb\x1B"
         "c\x7F",
         "a?b?c?"},
        {"\uFEFF\u65E5\u672C\u200B.txt", "?\u65E5\u672C?.txt"},
        {"caf\u00E9.txt", "caf\u00E9.txt"},
        {"x\U0001D173y\U000E0080\uFE0F.txt", "x?y?\uFE0F.txt"},
    };
    for (const row& r : rows) {
        std::string text = r.name;
        auto* p = reinterpret_cast<unsigned char*>(text.data());
        // The function works on raw unsigned bytes and returns the rewritten length; resizing to
        // it drops the bytes left over past the shorter text.
        text.resize(sjdump::hide_marked_characters(p, text.size()));
        EXPECT_EQ(text, r.shown);
    }
}

} // namespace
