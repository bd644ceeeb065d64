// Buffered byte output to standard output or to memory. Every LF written
// through put_byte or put_text goes out as CR LF; nothing else is converted.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "byte_values.hpp"

namespace sjdump {

inline constexpr std::size_t OUTPUT_BUFFER_SIZE = std::size_t{64} * 1024;

struct output_channel {
    int fd = -1;                   // where flush writes, when memory is null
    std::string* memory = nullptr; // tests collect the output here instead
    std::size_t used = 0;
    bool failed = false; // a write failed; later output is dropped
    std::array<unsigned char, OUTPUT_BUFFER_SIZE> buf;
};

output_channel stdout_channel();
output_channel memory_channel(std::string& sink);

// Hands the buffered bytes on. After a failed write the channel drops
// everything, so a run can end as soon as it sees `failed`.
void flush(output_channel& out);

// Makes room for n bytes (n <= OUTPUT_BUFFER_SIZE) so that a caller can then
// write up to n bytes straight into buf without further checks.
inline void reserve(output_channel& out, std::size_t n) {
    if (OUTPUT_BUFFER_SIZE - out.used < n) flush(out);
}

inline void put_byte(output_channel& out, unsigned char b) {
    reserve(out, 2);
    if (b == LF) out.buf[out.used++] = CR;
    out.buf[out.used++] = b;
}

void put_text(output_channel& out, std::string_view text);

} // namespace sjdump
