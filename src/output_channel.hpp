// Buffered byte output through a sink: standard output in the program, or
// whatever a test sets. Every LF written through put_byte or put_text goes
// out as CR LF; nothing else is converted.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "bounds_check.hpp"
#include "byte_values.hpp"

namespace sjdump {

inline constexpr std::size_t OUTPUT_BUFFER_SIZE = std::size_t{64} * 1024;

// Where the buffered bytes go. write takes up to size bytes and returns how
// many it took (1 to size), or -1 after a write error, with errno set as
// write(2) sets it.
struct byte_sink {
    long (*write)(void* context, const unsigned char* buf, std::size_t size) = nullptr;
    void* context = nullptr;
};

struct output_channel {
    byte_sink sink;
    std::size_t used = 0;
    std::size_t sent = 0; // the bytes before it went out already, by send
    bool failed = false;  // a write failed; later output is dropped
    int write_error = 0;  // its errno value
    std::array<unsigned char, OUTPUT_BUFFER_SIZE> buf;
};

// A channel to standard output, in binary mode where the platform has a
// text mode.
output_channel stdout_channel();

// A channel to standard error, for what standard output can't carry.
output_channel stderr_channel();

// Hands the buffered bytes to the sink, as many calls as it takes. After a
// failed write the channel drops everything and calls the sink no more, so
// a run can end as soon as it sees `failed`.
void flush(output_channel& out);

// Writes the buffered bytes up to `to` (at most used) now, leaving every
// byte where it is: the open line's room stays valid.
void send(output_channel& out, std::size_t to);

// Makes room for n bytes (n <= OUTPUT_BUFFER_SIZE) and returns where they
// go, so that a caller can write up to n bytes there without further
// checks; null once the channel has failed.
inline unsigned char* reserve(output_channel& out, std::size_t n) {
    if (OUTPUT_BUFFER_SIZE - out.used < n) flush(out);
    check_bounds(out.used + n <= OUTPUT_BUFFER_SIZE);
    return out.failed ? nullptr : out.buf.data() + out.used;
}

inline void put_byte(output_channel& out, unsigned char b) {
    unsigned char* at = reserve(out, 2);
    if (at == nullptr) return;
    if (b == LF) *at++ = CR;
    *at++ = b;
    out.used = static_cast<std::size_t>(at - out.buf.data());
}

void put_text(output_channel& out, std::string_view text);

} // namespace sjdump
