/*
 * Checks the UTF-8 writer and its two length helpers at the edge of each length, and the splitter
 * that cuts a run of the view's bytes into text, colour escapes and a cut tail. Each row goes
 * through one call, or through pieces, and is compared with its expected bytes or pieces.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ansi.hpp"
#include "utf8.hpp"

namespace {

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

// Code points in pairs on each side of an edge: 0x7F and 0x80 between one byte and two, 0x7FF and
// 0x800 between two and three, 0xFFFF and 0x10000 between three and four.
TEST(utf8, lengths_by_code_point_and_by_first_byte) {
    EXPECT_EQ(sjdump::utf8_length(0x7F), 1U);
    EXPECT_EQ(sjdump::utf8_length(0x80), 2U);
    EXPECT_EQ(sjdump::utf8_length(0x7FF), 2U);
    EXPECT_EQ(sjdump::utf8_length(0x800), 3U);
    EXPECT_EQ(sjdump::utf8_length(0xFFFF), 3U);
    EXPECT_EQ(sjdump::utf8_length(0x10000), 4U);
    EXPECT_EQ(sjdump::utf8_length_of_lead(0x41), 1U);
    // 0x80 can only continue a character; as a first byte it counts as one byte.
    EXPECT_EQ(sjdump::utf8_length_of_lead(0x80), 1U);
    EXPECT_EQ(sjdump::utf8_length_of_lead(0xC2), 2U);
    EXPECT_EQ(sjdump::utf8_length_of_lead(0xDF), 2U);
    EXPECT_EQ(sjdump::utf8_length_of_lead(0xE0), 3U);
    EXPECT_EQ(sjdump::utf8_length_of_lead(0xEF), 3U);
    EXPECT_EQ(sjdump::utf8_length_of_lead(0xF0), 4U);
}

// A run of the view's bytes, split piece by piece: text as "T:...", a
// colour as "C:code", an incomplete tail as "I:...".
std::string pieces(const std::string& run) {
    std::string shown;
    const auto* p = reinterpret_cast<const unsigned char*>(run.data());
    // The loop moves on by each piece's len, so every piece of a nonempty run must be at least one
    // byte long or the loop never ends.
    for (std::size_t at = 0; at < run.size();) {
        sjdump::ansi_piece piece = sjdump::next_ansi_piece(p + at, run.size() - at);
        switch (piece.kind) {
        case sjdump::ansi_piece::text:
            shown += "T:" + run.substr(at, piece.len) + "|";
            break;
        case sjdump::ansi_piece::colour:
            // A colour piece keeps one byte as its code: the rows expect "\x1B[31m" as C:1 and
            // "\x1B[39m" as C:9.
            shown += "C:" + std::string(1, static_cast<char>(piece.code)) + "|";
            break;
        case sjdump::ansi_piece::incomplete:
            shown += "I:" + run.substr(at, piece.len) + "|";
            break;
        }
        at += piece.len;
    }
    return shown;
}

// What the Windows console sink sets as attributes and what it writes as
// UTF-16: text between the escapes, and what the run's end cuts, escape or
// character, kept back for the next write.
TEST(ansi, a_run_splits_into_text_colours_and_an_incomplete_tail) {
    struct row {
        std::string run, shown;
    };
    // A tail counts as incomplete only when more bytes could finish it: a lead with too few
    // continuations, or an escape before its final letter.
    const row rows[] = {
        {"abc", "T:abc|"},
        {"a\x1B[31m\xEF\xBF\xBD\x1B[39mz", "T:a|C:1|T:\xEF\xBF\xBD|C:9|T:z|"},
        {"\x1B[36m\xE2\x90\x89\x1B[39m", "C:6|T:\xE2\x90\x89|C:9|"},
        {"ab\x1B[3", "T:ab|I:\x1B[3|"},
        {"ab\x1B", "T:ab|I:\x1B|"},
        {"\x1B[31", "I:\x1B[31|"},
        {"ab\xE6\x97", "T:ab|I:\xE6\x97|"},
        {"ab\xE6", "T:ab|I:\xE6|"},
        {"\xF0\x9F\x98", "I:\xF0\x9F\x98|"},
        {"ab\xE6\x97\xA5", "T:ab\xE6\x97\xA5|"},
        {"\xF0\x9F\x98\x80", "T:\xF0\x9F\x98\x80|"},
        {"a\xC3\xA9", "T:a\xC3\xA9|"},
        {"a\xC3", "T:a|I:\xC3|"},
    };
    for (const row& r : rows) EXPECT_EQ(pieces(r.run), r.shown) << r.run;
}

} // namespace
