// The view on a terminal whose locale's character set is not UTF-8
// (ja_JP.SJIS, ja_JP.eucJP): a sink that takes the view's UTF-8, in the
// pieces that the channel hands over, and passes it on in the terminal's
// own set, so that the text reads there and no byte of a file's controls
// reaches the terminal as one.
#pragma once

#include <array>
#include <cstddef>
#include <iconv.h>

#include "output_channel.hpp"

namespace sjdump {

// What a character that the set lacks becomes (a Control Picture, ◌, ▯,
// U+FFFD, an emoji): ASCII, so that every set has it, even the ASCII that
// a set beyond the converter's reach leaves, and one column wide on every
// terminal; the file line already shows a character that code page 932
// lacks so.
inline constexpr unsigned char CHARSET_FALLBACK = '?';

inline constexpr std::size_t CHARSET_ROOM = 4096;

struct charset_sink {
    iconv_t converter = nullptr; // from UTF-8 to the terminal's set
    bool converts = false;       // converter is open; else every character beyond ASCII falls back
    byte_sink next;              // where the converted bytes go
    unsigned char pending[4] = {}; // the start of a character that a piece's end cut
    std::size_t pending_len = 0;
    std::size_t out_len = 0;
    std::array<unsigned char, CHARSET_ROOM> out; // converted, not yet handed on
};

// Points sink at next and opens its converter from UTF-8 to codeset;
// false where iconv can't reach codeset, and the sink then writes ASCII.
bool open_charset(charset_sink& sink, const char* codeset, byte_sink next);

// Closes the converter, if open.
void close_charset(charset_sink& sink);

// A byte_sink write: takes every byte given (a cut character waits for the
// rest) and hands the converted bytes on before it returns; -1, with errno
// set, when the next sink fails.
long write_charset(void* context, const unsigned char* buf, std::size_t size);

} // namespace sjdump
