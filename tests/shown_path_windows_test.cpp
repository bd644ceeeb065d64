// How the Windows program shows a path: Windows' own converter to code page
// 932 (never the ANSI code page), in pieces that never cut a character.
#include "shown_path.hpp"

#include <gtest/gtest.h>

#include <string>

#include "shown_pieces.hpp"

namespace {

std::string repeated(const std::string& s, std::size_t n) {
    std::string out;
    while (n-- > 0) out += s;
    return out;
}

// The same cases as the Linux program's, where Windows can name a file so;
// the English-locale run proves that the ANSI code page plays no part.
TEST(shown_path_windows, shows_each_case_in_code_page_932) {
    struct row {
        std::wstring path;
        std::string line;
    };
    const row rows[] = {
        {L"plain\\ascii %s.txt", "plain\\ascii %s.txt"},
        {L"\u65E5\u672C\u8A9E.txt", "\x93\xFA\x96\x7B\x8C\xEA.txt"}, // 日本語
        {L"a\u00A5b.txt", "a?b.txt"},                                // ¥ is not 0x5C
        {L"\uFF5E\u301C", "\x81\x60?"},                              // ～ 〜
        {L"\u2170\u7E8A", "\xFA\x40\xFA\x5C"},             // ⅰ 纊, as Windows writes them
        {L"\uFF76\uFF80\uFF76\uFF85", "\xB6\xC0\xB6\xC5"}, // ｶﾀｶﾅ
        {L"\uD55C\uAD6D.txt", "??.txt"},                   // 한국
        {L"\U0001F600\U00020BB7.txt", "????.txt"},         // one '?' for each unit
        {L"\uFFFF", "?"},
        {L"a\nb\r\x1B[2J\x7F\t.txt", "a?b??[2J??.txt"}, // control bytes
    };
    for (const row& r : rows) EXPECT_EQ(shown(r.path), r.line);
}

// A piece holds as many UTF-16 units as its room holds bytes at two a unit
// (three in the view), and never ends between the two units of a surrogate
// pair.
TEST(shown_path_windows, long_paths_come_whole_in_pieces) {
    EXPECT_EQ(shown(std::wstring(300, L'\u65E5')), repeated("\x93\xFA", 300));
    for (std::size_t before : {254U, 255U, 256U, 511U, 512U}) {
        std::wstring path = std::wstring(before, L'a') + L"\U00020BB7\u65E5b";
        EXPECT_EQ(shown(path), std::string(before, 'a') + "??\x93\xFA" + "b") << before;
    }
    // The view's pieces, UTF-8 at up to 3 bytes a unit, keep a pair whole
    // at their edge too.
    for (std::size_t before : {168U, 169U, 170U, 339U, 340U}) {
        std::wstring path = std::wstring(before, L'a') + L"\U0001F600b";
        EXPECT_EQ(shown_text(path), std::string(before, 'a') + "\xF0\x9F\x98\x80" + "b") << before;
    }
    std::wstring longest;
    while (longest.size() < 32000) longest += L"\u65E5a\\";
    EXPECT_EQ(shown(longest), repeated("\x93\xFA"
                                       "a\\",
                                       longest.size() / 3));
}

} // namespace
