#include "marks.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(marks, a_name_shows_marked_characters_as_question_marks) {
    struct row {
        std::string name, shown;
    };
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
    };
    for (const row& r : rows) {
        std::string text = r.name;
        auto* p = reinterpret_cast<unsigned char*>(text.data());
        text.resize(sjdump::hide_marked_characters(p, text.size()));
        EXPECT_EQ(text, r.shown);
    }
}

} // namespace
