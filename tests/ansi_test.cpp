#include "ansi.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// A run of the view's bytes, split piece by piece: text as "T:...", a
// colour as "C:code", an incomplete tail as "I:...".
std::string pieces(const std::string& run) {
    std::string shown;
    const auto* p = reinterpret_cast<const unsigned char*>(run.data());
    for (std::size_t at = 0; at < run.size();) {
        sjdump::ansi_piece piece = sjdump::next_ansi_piece(p + at, run.size() - at);
        switch (piece.kind) {
        case sjdump::ansi_piece::text:
            shown += "T:" + run.substr(at, piece.len) + "|";
            break;
        case sjdump::ansi_piece::colour:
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
        {"\xC3", "I:\xC3|"},
        {"ab\x1B[31m", "T:ab|C:1|"},               // an escape that ends with the run
        {"\x1B[39m\xE6\x97", "C:9|I:\xE6\x97|"}, // a whole escape, then a cut character
    };
    for (const row& r : rows) EXPECT_EQ(pieces(r.run), r.shown) << r.run;
}

} // namespace
