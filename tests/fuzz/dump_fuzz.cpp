// libFuzzer target: arbitrary bytes through the text input rules and the
// dump line layout, compared with the plain model of the format in
// dump_model.hpp. Any difference aborts with both outputs shown.
//
// The first byte of a fuzz input sets how the reads cut the rest (blocks of
// 1 to 16 bytes, or all at once) and whether a read error follows the last
// block. The second sets how the writes go: short writes of 1 to 30,000
// bytes or whole ones, and sometimes a write that fails at the 1st to 8th
// call. The third, when not 0, fills the output buffer ahead of the dump up
// to 8 to 2,040 bytes short of its end, as a long heading would, so that the
// buffer's flushes, and failed writes, fall in the middle of the dump. What
// was written before a failure must be the start of the expected output,
// and nothing may be read after it.
//
// The same bytes go through the view as well, plain and in colour: each must
// be, byte for byte, what the plain model of the view in view_model.hpp
// gives.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../dump_model.hpp"
#include "../memory_sink.hpp"
#include "../view_model.hpp"
#include "output_channel.hpp"
#include "run_driver.hpp"
#include "text_input.hpp"
#include "bytes_dump.hpp"
#include "encoding.hpp"
#include "output_mode.hpp"
#include "text_column.hpp"

namespace {

// Hands out the input in blocks of a fixed size, then the end of the file
// or a read error.
struct block_source {
    const char* data;
    std::size_t size;
    std::size_t block;
    bool read_error;

    int reads = 0;

    static long read(void* context, unsigned char* buf, std::size_t room) {
        auto& self = *static_cast<block_source*>(context);
        ++self.reads;
        if (self.size == 0) return self.read_error ? -1 : 0;
        std::size_t n = std::min({self.block, self.size, room});
        std::memcpy(buf, self.data, n);
        self.data += n;
        self.size -= n;
        return static_cast<long>(n);
    }
};

void show(const char* label, const std::string& bytes) {
    std::fprintf(stderr, "%s (%zu bytes):\n", label, bytes.size());
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F) {
            std::fputc(c, stderr);
        } else {
            std::fprintf(stderr, "\\x%02X", c);
            if (c == '\n') std::fputc('\n', stderr);
        }
    }
    std::fputc('\n', stderr);
}

// The view of the input, through the whole run as the program makes it.
std::string view_of(const std::string& input, std::size_t block, bool colour = false) {
    block_source src{input.data(), input.size(), block, false};
    static sjdump::text_input in;
    open_source(in, sjdump::byte_source{block_source::read, &src});
    memory_sink sink;
    static sjdump::output_channel out;
    open_memory_channel(out, sink);
    sjdump::output_mode mode;
    mode.view = true;
    mode.colour = colour;
    const char name[] = "f";
    sjdump::dump_file(in, out, mode, name);
    return sink.data;
}

} // namespace

constexpr std::size_t WRITE_SIZES[] = {1, 3, 7, 64, 1000, 4096, 30000, std::string::npos};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const unsigned reading = data[0];
    const unsigned writing = data[1];
    const std::size_t room_left = std::size_t{8} * data[2];
    const std::string input(reinterpret_cast<const char*>(data) + 3, size - 3);
    const std::size_t block = (reading & 0x10) != 0 ? input.size() + 1 : 1 + (reading & 0x0F);
    const bool read_error = (reading & 0x80) != 0;

    block_source src{input.data(), input.size(), block, read_error};
    memory_sink sink;
    sink.watch = &src.reads;
    sink.max_per_call = WRITE_SIZES[writing & 0x07];
    if ((writing & 0x80) != 0) sink.fail_at_call = 1 + static_cast<int>((writing >> 4) & 0x07);
    sink.fail_errno = ENOSPC;
    // The channel and the input hold 64 KiB buffers each: made once, reset
    // for every run, so that the fuzzer spends its time on the bytes.
    static sjdump::output_channel out;
    open_memory_channel(out, sink);
    std::string ahead;
    if (room_left > 0) {
        ahead.assign(sjdump::OUTPUT_BUFFER_SIZE - room_left, '.');
        std::memset(out.buf.data(), '.', ahead.size());
        out.used = ahead.size();
    }
    static sjdump::text_input in;
    open_source(in, sjdump::byte_source{block_source::read, &src});
    memory_sink err_sink;
    static sjdump::output_channel err;
    open_memory_channel(err, err_sink);
    sjdump::run_outcome ran;
    sjdump::dump_bytes(in, out);
    ran.status = in.read_failed || out.failed ? sjdump::EXIT_FAILED : sjdump::EXIT_DONE;
    int status = finish(out, err, sjdump::output_modes{}, ran);

    const std::string& written = sink.data;
    model_result expected = model(input, read_error);
    expected.out.insert(0, ahead);
    const bool write_failed = sink.watched_at_failure >= 0;
    bool right = false;
    // A failed write is said once on standard error; nothing else is.
    const std::string said = "Cannot write: " + std::string(std::strerror(ENOSPC)) + "\r\n";
    if (write_failed) {
        right = status == 1 && written.size() < expected.out.size() &&
                expected.out.compare(0, written.size(), written) == 0 &&
                src.reads == sink.watched_at_failure && sink.calls == sink.fail_at_call &&
                err_sink.data == said;
    } else {
        right = written == expected.out && status == expected.status && err_sink.data.empty();
    }
    for (bool colour : {false, true}) {
        if (!right || write_failed || read_error) break;
        const std::string view = view_of(input, block, colour);
        const std::string expected = view_model::view(input, "f", colour);
        if (view != expected) {
            right = false;
            show(colour ? "view in colour" : "view", view);
            show("the model's", expected);
        }
    }
    if (!right) {
        show("input", input);
        std::fprintf(stderr, "blocks of %zu, read error %d; writes of at most %zu, failing at %d\n",
                     block, read_error ? 1 : 0, sink.max_per_call, sink.fail_at_call);
        show("sjdump", written);
        show("model", expected.out);
        std::fprintf(stderr, "status: sjdump %d, model %d; reads %d, at the failed write %d\n",
                     status, expected.status, src.reads, sink.watched_at_failure);
        std::abort();
    }
    return 0;
}
