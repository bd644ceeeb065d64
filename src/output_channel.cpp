#include "output_channel.hpp"

#include <cerrno>

#include "platform.hpp"

namespace sjdump {

namespace {

// One write for both standard streams: the context is the stream's
// descriptor, a constant that the sink only reads.
long write_stream(void* context, const unsigned char* buf, std::size_t size) {
    return write_some(*static_cast<const int*>(context), buf, size);
}

output_channel stream_channel(const int& fd) {
    prepare_output(fd);
    output_channel channel;
    channel.sink = byte_sink{write_stream, const_cast<int*>(&fd)}; // NOLINT: only read
    return channel;
}

} // namespace

output_channel stdout_channel() { return stream_channel(STDOUT_FD); }

output_channel stderr_channel() { return stream_channel(STDERR_FD); }

namespace {

// Writes buf[from, to) through the sink, until the channel fails.
void write_range(output_channel& out, std::size_t from, std::size_t to) {
    const unsigned char* next = out.buf.data() + from;
    std::size_t left = to > from ? to - from : 0;
    while (left > 0 && !out.failed) {
        errno = 0;
        long n = out.sink.write(out.sink.context, next, left);
        if (n <= 0 || static_cast<std::size_t>(n) > left) {
            out.failed = true;
            // A sink that failed without saying why failed all the same.
            out.write_error = n < 0 && errno != 0 ? errno : EIO;
            return;
        }
        next += n;
        left -= static_cast<std::size_t>(n);
    }
}

} // namespace

void flush(output_channel& out) {
    std::size_t from = out.sent;
    std::size_t to = out.used;
    check_bounds(from <= to);
    out.used = 0;
    out.sent = 0;
    write_range(out, from, to);
}

void send(output_channel& out, std::size_t to) {
    if (to <= out.sent || out.failed) return;
    write_range(out, out.sent, to);
    out.sent = to;
}

void put_text(output_channel& out, std::string_view text) {
    for (char c : text) put_byte(out, static_cast<unsigned char>(c));
}

} // namespace sjdump
