#include "charset_sink.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "memory_sink.hpp"

namespace {

// The sink's whole output for the view's bytes handed over in the pieces
// given (their lengths; what is left goes as one last piece).
std::string converted(const char* codeset, const std::string& view,
                      const std::vector<std::size_t>& pieces = {},
                      std::size_t max_per_call = std::string::npos) {
    memory_sink into;
    into.max_per_call = max_per_call;
    auto sink = std::make_unique<sjdump::charset_sink>();
    sjdump::open_charset(*sink, codeset, into.sink());
    const auto* at = reinterpret_cast<const unsigned char*>(view.data());
    std::size_t left = view.size();
    std::vector<std::size_t> lengths = pieces;
    lengths.push_back(left);
    for (std::size_t n : lengths) {
        n = std::min(n, left);
        if (n == 0) continue;
        EXPECT_EQ(sjdump::write_charset(sink.get(), at, n), static_cast<long>(n));
        at += n;
        left -= n;
    }
    sjdump::close_charset(*sink);
    return into.data;
}

TEST(charset_sink, opens_a_set_that_iconv_reaches_and_not_another) {
    memory_sink into;
    auto sink = std::make_unique<sjdump::charset_sink>();
    EXPECT_TRUE(sjdump::open_charset(*sink, "SHIFT_JIS", into.sink()));
    sjdump::close_charset(*sink);
    EXPECT_TRUE(sjdump::open_charset(*sink, "EUC-JP", into.sink()));
    sjdump::close_charset(*sink);
    EXPECT_FALSE(sjdump::open_charset(*sink, "X-NO-SUCH-SET", into.sink()));
}

// Each character in the terminal's set; what the set lacks as '?', one for
// each character; ASCII, the colour escapes and CR LF as they are. The
// codes are JIS's: 日 is 93 FA in Shift-JIS and C6 FC in EUC-JP, 本 96 7B and
// CB DC, ｶ B6 and 8E B6, ･ A5 and 8E A5; é is in JIS X 0212 (EUC-JP's
// 8F AB B1), not in Shift-JIS.
TEST(charset_sink, characters_in_the_set_or_as_the_fallback) {
    struct row {
        const char* what;
        const char* codeset;
        std::string view, shows;
    };
    const std::string VIEWED = "A\u65E5\u672C\uFF76\uFF65 \x1B[36m\u2409\x1B[39m\r\n";
    const row rows[] = {
        {"kanji, katakana, an escape", "SHIFT_JIS", VIEWED,
         "A\x93\xFA\x96\x7B\xB6\xA5 \x1B[36m?\x1B[39m\r\n"},
        {"kanji, katakana, an escape", "EUC-JP", VIEWED,
         "A\xC6\xFC\xCB\xDC\x8E\xB6\x8E\xA5 \x1B[36m?\x1B[39m\r\n"},
        {"ASCII alone", "X-NO-SUCH-SET", VIEWED, "A???? \x1B[36m?\x1B[39m\r\n"},
        {"marks and U+FFFD", "SHIFT_JIS", "\u25CC\u25AF\uFFFD\u2400\u2421", "?????"},
        {"marks and U+FFFD", "EUC-JP", "\u25CC\u25AF\uFFFD\u2400\u2421", "?????"},
        {"an emoji", "SHIFT_JIS", "x\U0001F600y", "x?y"},
        {"an emoji", "EUC-JP", "x\U0001F600y", "x?y"},
        {"a Latin letter", "SHIFT_JIS", "Caf\u00E9", "Caf?"},
        {"a Latin letter", "EUC-JP", "Caf\u00E9", "Caf\x8F\xAB\xB1"},
        // A C1 control is no character to show: EUC-JP's converter would
        // pass U+0085 on as the byte 85.
        {"a C1 control", "EUC-JP", "a\u0085b\u009Bc", "a?b?c"},
        {"a C1 control", "SHIFT_JIS", "a\u0085b", "a?b"},
        // Not the view's, but never passed on: each broken part one '?'.
        {"a stray continuation", "SHIFT_JIS", "a\x80z", "a?z"},
        {"a cut character", "SHIFT_JIS", "a\xE6\x97z", "a?z"},
        {"an invalid lead", "SHIFT_JIS", "a\xFF\xC0z", "a??z"},
        {"a surrogate", "EUC-JP", "a\xED\xA0\x80z", "a?z"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(converted(r.codeset, r.view), r.shows) << r.what << " in " << r.codeset;
    }
}

// A piece may end inside a character: its start waits for the rest, at
// every place a piece can end, and one byte a write.
TEST(charset_sink, a_character_cut_between_pieces_comes_out_whole) {
    const std::string view = "\u65E5\U0001F600\u00E9\u672C\x1B[31m\uFFFD\x1B[39m\r\n";
    const std::string sjis = "\x93\xFA??\x96\x7B\x1B[31m?\x1B[39m\r\n";
    const std::string euc = "\xC6\xFC?\x8F\xAB\xB1\xCB\xDC\x1B[31m?\x1B[39m\r\n";
    for (std::size_t cut = 0; cut <= view.size(); ++cut) {
        EXPECT_EQ(converted("SHIFT_JIS", view, {cut}), sjis) << "cut at " << cut;
        EXPECT_EQ(converted("EUC-JP", view, {cut}), euc) << "cut at " << cut;
        EXPECT_EQ(converted("SHIFT_JIS", view, {cut, 1}), sjis) << "cut at " << cut << ", 1";
    }
    EXPECT_EQ(converted("EUC-JP", view, std::vector<std::size_t>(view.size(), 1)), euc);
    // A cut character that its next piece does not continue is broken.
    EXPECT_EQ(converted("SHIFT_JIS",
                        "\xE6\x97"
                        "A",
                        {2}),
              "?A");
    EXPECT_EQ(converted("SHIFT_JIS", "\xE6\x97\x1B[39m", {1}), "?\x1B[39m");
}

// More than the sink's room at once, to a next sink that takes a few bytes
// a call: every byte goes on, in order.
TEST(charset_sink, hands_on_everything_to_a_slow_next_sink) {
    std::string view, sjis;
    for (int i = 0; i < 3000; ++i) {
        view += "\u65E5a\u2409";
        sjis += "\x93\xFA"
                "a?";
    }
    EXPECT_EQ(converted("SHIFT_JIS", view, {}, 7), sjis);
}

TEST(charset_sink, a_failed_write_fails_the_sink) {
    memory_sink into;
    into.fail_at_call = 1;
    into.fail_errno = ENOSPC;
    auto sink = std::make_unique<sjdump::charset_sink>();
    ASSERT_TRUE(sjdump::open_charset(*sink, "SHIFT_JIS", into.sink()));
    const unsigned char text[] = {'a', 0xE6, 0x97, 0xA5};
    errno = 0;
    EXPECT_EQ(sjdump::write_charset(sink.get(), text, sizeof text), -1);
    EXPECT_EQ(errno, ENOSPC);
    sjdump::close_charset(*sink);
}

} // namespace
