#include "encoding.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <string>

#include "text_input.hpp"

namespace {

using sjdump::text_encoding;
constexpr auto SJIS = text_encoding::cp932;
constexpr auto UTF8 = text_encoding::utf8;

TEST(encoding, the_encoding_is_found_by_the_evidence) {
    const std::string nihongo = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"; // 日本語, UTF-8
    const std::string tekisuto = "\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88"; // テキスト
    struct row {
        const char* name;
        std::string block;
        text_encoding encoding;
    };
    const row rows[] = {
        {"mark",
         "\xEF\xBB\xBF"
         "ABC",
         UTF8},
        {"mark_before_shift_jis", "\xEF\xBB\xBF\x93\xFA", UTF8},
        {"ascii_alone", "plain ASCII\r\n", SJIS},
        {"empty", "", SJIS},
        {"utf8_japanese", nihongo + "\r\n", UTF8},
        {"utf8_japanese_without_line_end", nihongo, UTF8},
        {"shift_jis_japanese", "\x93\xFA\x96\x7B\x8C\xEA\r\n", SJIS},
        {"shift_jis_a", "\x82\xA0", SJIS},
        // A few stray bytes do not turn a file.
        {"utf8_with_a_stray_byte", nihongo + "\x93" + tekisuto + "\r\n", UTF8},
        {"utf8_with_a_stray_byte_first", "\xFF" + nihongo + tekisuto, UTF8},
        // A stray byte inside a character breaks it into four placeholders:
        // one place.
        {"utf8_with_a_stray_byte_inside_a_character", nihongo + "\xE3\xFF\x81\x82" + tekisuto,
         UTF8},
        {"utf8_of_five_characters_with_two_stray_bytes",
         nihongo + "\x93\xE3\x81\x82\xE3\x81\x84\xFF", UTF8},
        {"utf8_with_stray_bytes_in_three_places",
         nihongo + "\x93" + tekisuto + "\xFF\xFE" + nihongo + "\x80" + tekisuto, UTF8},
        {"shift_jis_with_a_stray_byte", "\x93\xFA\x96\x7B\xFF\x8C\xEA\x82\xCC\r\n", SJIS},
        // A character cut by the end is no evidence.
        {"kana_te_su_to", "\xC3\xBD\xC4", SJIS},
        {"ascii_then_a_cut_character", "AB\xE6\x97", SJIS},
        // Half-width katakana alone, or two of them, which also make one
        // two-byte UTF-8 character: code page 932.
        {"one_kana", "\xB1", SJIS},
        {"one_kana_that_leads_in_utf8", "\xC3\r\n", SJIS},
        {"two_kana_that_make_utf8", "\xC3\xBD", SJIS},
        {"eight_kana_that_make_utf8", "\xC3\xBD\xC3\xBD\xC3\xBD\xC3\xBD\r\n", SJIS},
        // Two-byte UTF-8 that code page 932 breaks on, and characters of
        // four bytes alone.
        {"latin_and_cyrillic", "caf\xC3\xA9 na\xC3\xAFve \xD0\x9F\xD1\x80\xD0\xB8", UTF8},
        {"four_byte_characters", "\xF0\x9F\x98\x80\xF0\xA0\xAE\xB7", UTF8},
        // Shift-JIS whose bytes now and then make UTF-8: 語あい.
        {"shift_jis_that_makes_some_utf8", "\xE8\xAA\x82\xA0\x82\xA2", SJIS},
        // Latin letters inside words of ASCII letters, or words of their
        // own among them, which code page 932 reads as half-width katakana
        // glued to Latin letters.
        {"zoe", "Zo\xC3\xAB", UTF8},
        {"cafe_and_line_end", "caf\xC3\xA9\r\n", UTF8},
        {"polish",
         "za\xC5\x82"
         "adowano\n",
         UTF8},
        {"spanish_paragraph",
         "El a\xC3\xB1o pasado, el ni\xC3\xB1o comi\xC3\xB3 pi\xC3\xB1"
         "as en la monta\xC3\xB1"
         "a y "
         "ley\xC3\xB3 un libro de canciones en espa\xC3\xB1ol.\n",
         UTF8},
        {"german_paragraph",
         "Die Gr\xC3\xB6\xC3\x9F"
         "e der Stra\xC3\x9F"
         "e \xC3\xA4ndert sich \xC3\xBC"
         "ber die Jahre; "
         "sch\xC3\xB6n und m\xC3\xBC"
         "de kommen wir zur\xC3\xBC"
         "ck.\r\n",
         UTF8},
        {"italian_word_of_its_own", "Il file \xC3\xA8 gi\xC3\xA0 aperto\n", UTF8},
        // A Latin letter that is a word of its own, alone in the block, is
        // half-width katakana between words of Latin letters to code page
        // 932: no Japanese word.
        {"italian_lone_word", "Lui \xC3\xA8 qui\n", UTF8},
        {"portuguese_lone_word_before_punctuation", "Arquivo aberto \xC3\xA9: %s\n", UTF8},
        {"italian_lone_word_after_a_quote", "'%s' \xC3\xA8 al di fuori\n", UTF8},
        // The same bytes as a word of half-width katakana beside digits, and
        // katakana between Latin words that is no UTF-8: code page 932.
        {"kana_word_between_spaces", "ABC \xC3\xA8 12\n", SJIS},
        {"kana_name_between_latin_words",
         "Name \xD4\xCF\xC0\xDE"
         " Taro\n",
         SJIS},
        // Short UTF-8 with a stray byte: the kana and kanji of UTF-8 are
        // text, the second level of kanji that code page 932 makes is not.
        {"ru_and_a_stray_byte", "\xE3\x82\x8B\xF6", UTF8},
        {"hou_and_a_stray_byte", "\xE5\xA0\xB1\x9A", UTF8},
        // Hiragana in Shift-JIS whose bytes make three UTF-8 characters of
        // no language and one kanji: ねばならず、A.
        {"shift_jis_hiragana_that_makes_a_kanji_of_utf8",
         "\x82\xCB\x82\xCE\x82\xC8\x82\xE7\x82\xB8\x81\x41", SJIS},
    };
    for (const row& r : rows) {
        EXPECT_EQ(sjdump::detect_encoding(reinterpret_cast<const unsigned char*>(r.block.data()),
                                          r.block.size()),
                  r.encoding)
            << r.name;
    }
}

// A file that can be read again from its start, in reads of at most
// `most` bytes.
struct file_source {
    std::string data;
    std::size_t most;
    std::size_t at = 0;

    static long read(void* context, unsigned char* buf, std::size_t size) {
        auto& self = *static_cast<file_source*>(context);
        std::size_t n = std::min({size, self.most, self.data.size() - self.at});
        std::memcpy(buf, self.data.data() + self.at, n);
        self.at += n;
        return static_cast<long>(n);
    }
    static bool rewind(void* context) {
        static_cast<file_source*>(context)->at = 0;
        return true;
    }
};

// What the input delivers from `at` on, to its end.
std::string rest_of(sjdump::text_input& in, sjdump::input_cursor at) {
    std::string rest;
    for (int c = next_byte(in, at); c != sjdump::END_OF_INPUT; c = next_byte(in, at)) {
        rest += static_cast<char>(c);
    }
    return rest;
}

// A file whose first block is ASCII alone is read on to its first bytes
// beyond ASCII, which decide, and is then dumped from its start, every
// byte of it; a file of ASCII alone is Shift-JIS, and whole too.
TEST(encoding, a_file_of_ascii_first_is_read_on_then_from_its_start) {
    std::string ascii;
    while (ascii.size() < 84000) ascii += "line of ASCII " + std::to_string(ascii.size()) + "\n";
    const std::string nihongo = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\n";
    struct row {
        const char* name;
        std::string data;
        text_encoding encoding;
    };
    const row rows[] = {
        {"utf8_after_84_kb_of_ascii", ascii + nihongo, UTF8},
        {"shift_jis_after_84_kb_of_ascii", ascii + "\x93\xFA\x96\x7B\n", SJIS},
        {"ascii_alone", ascii, SJIS},
        // The first bytes beyond ASCII are read with the ASCII before them:
        // a letter inside its word, even where a block of the read-on ends
        // before it.
        {"a_latin_word_after_84_kb_of_ascii", ascii + "caf\xC3\xA9 au lait\n", UTF8},
        {"a_latin_word_across_the_first_blocks_end",
         std::string(sjdump::INPUT_BLOCK_SIZE - 4, 'x') + " caf\xC3\xA9 au lait\n", UTF8},
    };
    for (const row& r : rows) {
        for (std::size_t most : {std::size_t{1000}, std::size_t{1} << 20}) {
            file_source src{r.data, most};
            static sjdump::text_input in;
            open_source(in, sjdump::byte_source{file_source::read, &src, file_source::rewind});
            sjdump::input_cursor at;
            EXPECT_EQ(sjdump::detect_input_encoding(in, at), r.encoding) << r.name << " " << most;
            EXPECT_TRUE(rest_of(in, at) == r.data) << r.name << " " << most;
            EXPECT_FALSE(in.read_failed);
        }
    }
}

// The evidence is the text as the dump reads it (CRs dropped), its first
// block a block of that text, whose byte order mark is its first three
// bytes; a first block whose only bytes beyond ASCII are a character that
// its end cuts is read on (a file) or finished from the bytes after it (a
// pipe). Every byte is delivered after, CRs dropped.
TEST(encoding, the_evidence_is_the_text_as_the_dump_reads_it) {
    const std::string nihongo = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\n"; // 日本語, UTF-8
    const std::size_t block = sjdump::INPUT_BLOCK_SIZE;
    std::string ascii_with_crs;
    while (ascii_with_crs.size() < block + 1000) ascii_with_crs += "ABCDEFGH\r\n";
    // 65,534 bytes of text, which are more bytes in the file.
    std::string text_of_65534 = ascii_with_crs;
    for (std::size_t text = 0, i = 0;; ++i) {
        if (ascii_with_crs[i] != '\r') ++text;
        if (text == block - 2) {
            text_of_65534.resize(i + 1);
            break;
        }
    }
    struct row {
        const char* name;
        std::string data;
        text_encoding encoding;
    };
    const row rows[] = {
        {"cr_inside_a_character", "\xE3\r\x81\x82\n", UTF8},
        {"cr_inside_the_byte_order_mark", "\xEF\r\xBB\xBF\xE3\x81\x82\n", UTF8},
        {"byte_order_mark_after_a_cr", "\r\xEF\xBB\xBF\x93\xFA\n", UTF8},
        {"ascii_of_65534_then_utf8", std::string(block - 2, 'a') + nihongo, UTF8},
        {"ascii_of_65535_then_utf8", std::string(block - 1, 'a') + nihongo, UTF8},
        {"ascii_of_65534_with_crs_then_utf8", text_of_65534 + nihongo, UTF8},
        {"ascii_of_65535_then_shift_jis", std::string(block - 1, 'a') + "\x93\xFA\x96\x7B\n", SJIS},
        {"ascii_of_65535_then_a_cut_character_at_the_end", std::string(block - 1, 'a') + "\xE6\x97",
         SJIS},
        // A Latin letter cut by the block's end is judged in its word.
        {"a_latin_word_cut_by_the_blocks_end",
         std::string(block - 5, 'x') + " caf\xC3\xA9 au lait\n", UTF8},
    };
    for (const row& r : rows) {
        std::string text = r.data;
        std::erase(text, '\r');
        for (bool file : {true, false}) {
            for (std::size_t most : {std::size_t{1000}, std::size_t{1} << 20}) {
                file_source src{r.data, most};
                static sjdump::text_input in;
                open_source(in, sjdump::byte_source{file_source::read, &src,
                                                    file ? file_source::rewind : nullptr});
                sjdump::input_cursor at;
                const char* from = file ? " file " : " pipe ";
                EXPECT_EQ(sjdump::detect_input_encoding(in, at), r.encoding)
                    << r.name << from << most;
                EXPECT_TRUE(rest_of(in, at) == text) << r.name << from << most;
                EXPECT_FALSE(in.read_failed);
            }
        }
    }
}

// Typed input is in the terminal's character set, and nothing is read
// before the dump.
TEST(encoding, typed_input_is_in_the_terminals_set) {
    for (bool shift_jis : {false, true}) {
        file_source src{"\x93\xFA\n", 1000};
        static sjdump::text_input in;
        open_source(in, sjdump::byte_source{file_source::read, &src});
        in.typed = true;
        in.typed_shift_jis = shift_jis;
        sjdump::input_cursor at;
        EXPECT_EQ(sjdump::detect_input_encoding(in, at), shift_jis ? SJIS : UTF8);
        EXPECT_EQ(src.at, 0U) << "nothing read";
        EXPECT_EQ(rest_of(in, at), "\x93\xFA\n");
    }
}

} // namespace
