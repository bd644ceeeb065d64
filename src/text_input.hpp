// The input file read as Windows text: every CR is dropped and the first
// Ctrl-Z ends the input, on every platform.
#pragma once

#include <array>
#include <cstddef>

#include "byte_values.hpp"
#include "platform.hpp"

namespace sjdump {

inline constexpr int END_OF_INPUT = -1;
inline constexpr std::size_t INPUT_BLOCK_SIZE = std::size_t{64} * 1024;

// Where the raw bytes come from: a file, or a script of blocks in tests.
// read fills up to size bytes and returns the count, 0 at the end, or -1
// after a read error, with errno set as read(2) sets it.
// rewind, where the source has it (a regular file), starts it again from
// its first byte, and says whether it could.
// would_wait, where the source may be slow (a pipe, a terminal), says
// whether a read would wait for bytes now; readable_within, whether bytes
// (or the end) come within ms milliseconds.
struct byte_source {
    long (*read)(void* context, unsigned char* buf, std::size_t size) = nullptr;
    void* context = nullptr;
    bool (*rewind)(void* context) = nullptr;
    bool (*would_wait)(void* context) = nullptr;
    bool (*readable_within)(void* context, int ms) = nullptr;
};

// How long a slow input that has given some bytes may stay quiet before the
// first block is taken as it is. Half a second: a person who pipes a log
// into the tool sees its first lines at once, while a program that writes
// its output in one go (cat, a decompressor, a build) seldom stops that
// long between two writes, and so keeps the answer that a whole block gives.
inline constexpr int QUIET_MS = 500;

// Called before a read that would wait: the output so far goes out, so
// that a slow input's dump shows as it comes.
struct wait_callback {
    void (*call)(void* context) = nullptr;
    void* context = nullptr;
};

// Every block that read_block hands out is followed by a CR, which can't be
// data (the rules drop every CR): next_byte, which must look for CRs anyway,
// finds the end of the block with the same test. An empty block is this one.
inline constexpr unsigned char NO_BYTES[1] = {CR};

// The bytes of the current block still to be looked at, from next up to end,
// where the CR behind the block stands. The dump loops keep their cursor in
// a local variable, which the compiler can hold in registers: the output is
// stored through unsigned char pointers, and those may alias any object in
// memory, a cursor inside text_input included.
struct input_cursor {
    const unsigned char* next = NO_BYTES;
    const unsigned char* end = NO_BYTES;
};

struct text_input {
    byte_source source;
    int fd = -1;                  // the open file, when the source is one
    bool typed = false;           // a terminal: a person types the input
    bool typed_shift_jis = false; // and the terminal's character set is Shift-JIS
    bool ended = false;           // nothing more will be read from the source
    bool read_failed = false;     // the input was ended by a read error
    int read_error = 0;           // its errno value
    wait_callback before_wait;
    // Bytes handed out again (see read_again), the CR behind them, and
    // where the block goes on after them.
    std::array<unsigned char, 4> again{};
    input_cursor after_again;
    // Bytes read past the first block to finish a character that its end
    // cut (see read_past_block), and the CR behind them.
    std::array<unsigned char, 4> past{};
    std::array<unsigned char, INPUT_BLOCK_SIZE + 1> block; // and room for the CR behind it
};

// Opens path for reading. Returns 0, or the errno value of the failure.
int open(text_input& in, const path_char* path);

// Reads from any source, for tests.
void open_source(text_input& in, const byte_source& source);

void release(text_input& in);

// Reads the next block, in one read, and returns the part of it that may be
// delivered, with a CR put behind it; empty once nothing is left.
input_cursor read_block(text_input& in);

// Reads until the block holds INPUT_BLOCK_SIZE delivered bytes (its CRs
// dropped, up to the first Ctrl-Z) or the input ends, so that a pipe's
// first block is as much as a file's; or until a source that can pause has
// given some bytes and then stayed quiet for QUIET_MS. The block's first
// `kept` bytes stay as they are. Returns the block as read_block does.
input_cursor read_full_block(text_input& in, std::size_t kept = 0);

// Reads one delivered byte past the block that read_full_block returned,
// and hands it out after that block (with those read before it, at most
// three): END_OF_INPUT at the end.
int read_past_block(text_input& in);

// Whether a terminal's character set (nl_langinfo's CODESET, or the
// console's code page as "CP932") is Shift-JIS, by any of its names.
bool names_shift_jis(const char* charset);

// Hands out bytes[0, n) (n < 4, delivered bytes, no CR) again from the
// next next_byte on, then the rest of the block at `at`: for a reader that
// had to look ahead before it could take the bytes in order.
void read_again(text_input& in, input_cursor& at, const unsigned char* bytes, std::size_t n);

// Whether the input can be read again from its first byte.
inline bool can_rewind(const text_input& in) { return in.source.rewind != nullptr; }

// Starts the input again from its first byte, as it was when opened; false,
// with the input ended by a read error, where that fails.
bool rewind(text_input& in);

// The next delivered byte (0 to 255), or END_OF_INPUT from the end on.
inline int next_byte(text_input& in, input_cursor& at) {
    for (;;) {
        unsigned char b = *at.next++;
        if (b != CR) return b;
        if (at.next > at.end) { // the CR behind the block
            at = read_block(in);
            if (at.next == at.end) return END_OF_INPUT;
        }
    }
}

} // namespace sjdump
