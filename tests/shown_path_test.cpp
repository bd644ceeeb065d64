// How a path is shown on Linux: UTF-8 converted to code page 932 without
// look-alikes, any other bytes as they are. The conversion is checked
// against glibc's own CP932 converter, which shares no code with the tool.
#include "shown_path.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <iconv.h>
#include <random>
#include <string>

#include "shown_pieces.hpp"

#include "cp932_table.hpp"

namespace {

using namespace std::string_literals;

struct shown_case {
    std::string path;
    std::string line;
};

// clang-format off
const shown_case CASES[] = {
    {"plain/ascii %s.txt", "plain/ascii %s.txt"},
    {"\u65E5\u672C\u8A9E.txt", "\x93\xFA\x96\x7B\x8C\xEA.txt"},          // 日本語
    {"a\u00A5b.txt", "a?b.txt"},              // ¥ is not the backslash 0x5C
    {"\u203E", "?"},                          // ‾ is not the tilde 0x7E
    {"\uFF5E.txt", "\x81\x60.txt"},           // ～
    {"\u301C.txt", "?.txt"},                  // 〜 only looks like ～
    {"\u2016\u2212\u2014", "???"},            // ‖ − — only look like ∥ － ―
    {"\u2170.txt", "\xFA\x40.txt"},           // ⅰ, as Windows writes it (not EE EF)
    {"\u7E8A.txt", "\xFA\x5C.txt"},           // 纊 (not ED 40)
    {"\u2160\uFFE2", "\x87\x54\x81\xCA"},     // Ⅰ ￢: NEC row 13 and JIS before IBM
    {"\uFF3C.txt", "\x81\x5F.txt"},           // ＼
    {"caf\u00E9.txt", "caf?.txt"},
    {"\uD55C\uAD6D.txt", "??.txt"},           // 한국
    {"\uFF76\uFF80\uFF76\uFF85.txt", "\xB6\xC0\xB6\xC5.txt"}, // ｶﾀｶﾅ
    {"\u0080\uF8F0\uF8F3", "\x80\xA0\xFF"},   // the single bytes only Windows defines
    {"\uE000", "\xF0\x40"},                   // the first user-defined character
    {"\U0001F600\U00020BB7.txt", "????.txt"}, // one '?' for each UTF-16 unit
    // Not UTF-8: the bytes as they are.
    {"\x93\xFA.txt", "\x93\xFA.txt"},         // Shift-JIS already
    {"\u65E5\x93.txt", "\u65E5\x93.txt"},     // UTF-8, then a stray byte
    {"\xC0\xAF", "\xC0\xAF"},                 // an overlong '/'
    {"\xED\xA0\x80", "\xED\xA0\x80"},         // a surrogate
    {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80"}, // beyond U+10FFFF
    {"\xE6\x97", "\xE6\x97"},                 // a character cut short
    {"\xF0\x80\x80\xAF", "\xF0\x80\x80\xAF"}, // an overlong '/' in 4 bytes
    {"\xE0\x80\xAF", "\xE0\x80\xAF"},         // and in 3
    {"a\x80.txt", "a\x80.txt"},               // a stray byte alone
    {"\uFFFF\U00010000", "???"},              // the last of the plane, the first beyond
    // Control bytes, which would split a message line or reach the
    // terminal as commands, in a UTF-8 name and in any other.
    {"a\nb\r\x1B[2J\x7F\t.txt", "a?b??[2J??.txt"},
    {"\x93\xFA\n\x1B\x7F.txt", "\x93\xFA???.txt"},
    {"\x01\x1F ~", "?? ~"},
};
// clang-format on

TEST(shown_path, shows_each_case) {
    for (const shown_case& c : CASES) EXPECT_EQ(shown(c.path), c.line) << c.path;
}

TEST(shown_path, long_paths_come_whole_in_pieces) {
    for (std::size_t n : {255, 256, 257, 600}) {
        std::string kanji, sjis;
        for (std::size_t i = 0; i < n; ++i) kanji += "\u65E5", sjis += "\x93\xFA";
        EXPECT_EQ(shown("a" + kanji), "a" + sjis) << n;
        EXPECT_EQ(shown("\xFF" + kanji), "\xFF" + kanji) << n;
        EXPECT_EQ(shown(std::string(3 * n, 'x')), std::string(3 * n, 'x')) << n;
    }
}

// glibc's converter between one character (UTF-32) and code page 932.
struct glibc_cp932 {
    iconv_t to = iconv_open("CP932", "UTF-32LE");
    iconv_t from = iconv_open("UTF-32LE", "CP932");
    iconv_t utf8 = iconv_open("UTF-32LE", "UTF-8");
    ~glibc_cp932() {
        iconv_close(to);
        iconv_close(from);
        iconv_close(utf8);
    }

    static std::string convert(iconv_t cd, const std::string& in) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        std::string out(4 * in.size() + 8, '\0');
        char* inp = const_cast<char*>(in.data());
        char* outp = out.data();
        std::size_t inleft = in.size(), outleft = out.size();
        if (iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<std::size_t>(-1)) return {};
        out.resize(out.size() - outleft);
        return out;
    }
    static std::string utf32(char32_t c) {
        return {static_cast<char>(c), static_cast<char>(c >> 8), static_cast<char>(c >> 16), 0};
    }
    // The bytes for c that read back as c, or "" when there are none.
    std::string bytes(char32_t c) const {
        std::string b = convert(to, utf32(c));
        return !b.empty() && convert(from, b) == utf32(c) ? b : "";
    }
};

// The code page 932 characters that Windows reads from a single byte and
// glibc does not.
bool windows_only(unsigned cp) { return cp == 0x80 || (cp >= 0xF8F0 && cp <= 0xF8F3); }

std::string table_bytes(unsigned cp) {
    unsigned b = sjdump::cp932_bytes(cp);
    if (b == 0) return "";
    if (b < 0x100) return {static_cast<char>(b)};
    return {static_cast<char>(b >> 8), static_cast<char>(b)};
}

// Every character of the Basic Multilingual Plane: the table holds it with
// glibc's bytes when glibc's bytes read back as it, and otherwise not at
// all (glibc writes U+00A5 as 0x5C, which reads back as the backslash).
TEST(shown_path, the_table_agrees_with_glibc_on_every_character) {
    glibc_cp932 glibc;
    ASSERT_NE(glibc.to, reinterpret_cast<iconv_t>(-1)) << "glibc's CP932 converter";
    int checked = 0;
    for (unsigned cp = 0x80; cp <= 0xFFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        if (windows_only(cp)) continue;
        EXPECT_EQ(table_bytes(cp), glibc.bytes(cp)) << std::hex << cp;
        checked += table_bytes(cp).empty() ? 0 : 1;
    }
    EXPECT_EQ(checked + 5, static_cast<int>(sjdump::CP932_TABLE.size()));
    EXPECT_EQ(table_bytes(0x80), "\x80");
    EXPECT_EQ(table_bytes(0xF8F0), "\xA0");
}

bool is_control(char c) { return (c > 0 && c < 0x20) || c == 0x7F; }

// Arbitrary byte strings, and strings of arbitrary characters: the output
// is the input when the input is not UTF-8 (as glibc reads it), and
// otherwise each character's bytes where glibc reads them back as it, or
// '?' (two beyond U+FFFF); a control byte is '?' either way.
TEST(shown_path, any_bytes_by_property) {
    glibc_cp932 glibc;
    std::mt19937 random(1234);
    auto pick = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
    auto utf8 = [](char32_t c) {
        std::string s;
        if (c < 0x80) return s += static_cast<char>(c), s;
        if (c < 0x800)
            return s += {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))}, s;
        if (c < 0x10000) {
            return s +=
                   {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
                    static_cast<char>(0x80 | (c & 0x3F))},
                   s;
        }
        return s +=
               {static_cast<char>(0xF0 | c >> 18), static_cast<char>(0x80 | (c >> 12 & 0x3F)),
                static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))},
               s;
    };
    int utf8_inputs = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string path;
        unsigned len = 1 + pick(round % 100 == 0 ? 700 : 12);
        bool raw = round % 3 == 0;
        for (unsigned i = 0; i < len; ++i) {
            if (raw) {
                path += static_cast<char>(1 + pick(255));
            } else {
                // Mostly the planes a name holds, sometimes any character.
                char32_t c = pick(4) == 0 ? 1 + pick(0x10FFFF) : 0x20 + pick(0xFFE0);
                if (c >= 0xD800 && c <= 0xDFFF) c = 'x';
                path += utf8(c);
                if (pick(200) == 0) path += static_cast<char>(0x80 + pick(0x80)); // a stray byte
            }
        }
        std::string chars = glibc_cp932::convert(glibc.utf8, path);
        std::string got = shown(path);
        if (chars.empty()) {
            std::string bytes = path;
            for (char& c : bytes) {
                if (is_control(c)) c = '?';
            }
            ASSERT_EQ(got, bytes) << "not UTF-8: the bytes as they are, but controls";
            continue;
        }
        ++utf8_inputs;
        std::string wanted;
        for (std::size_t i = 0; i < chars.size(); i += 4) {
            char32_t c = static_cast<unsigned char>(chars[i]) |
                         static_cast<unsigned char>(chars[i + 1]) << 8 |
                         static_cast<unsigned char>(chars[i + 2]) << 16;
            if (c < 0x80) {
                wanted += is_control(static_cast<char>(c)) ? '?' : static_cast<char>(c);
            } else if (c > 0xFFFF) {
                wanted += "??";
            } else if (windows_only(c)) {
                wanted += table_bytes(c);
            } else {
                std::string b = glibc.bytes(c);
                wanted += b.empty() ? "?" : b;
            }
        }
        ASSERT_EQ(got, wanted) << "UTF-8 of " << chars.size() / 4 << " characters";
    }
    EXPECT_GT(utf8_inputs, 5000);
}

} // namespace
