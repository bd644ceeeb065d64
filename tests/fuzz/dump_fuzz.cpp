// libFuzzer target: arbitrary bytes through the text input rules and the
// dump line layout, compared with the plain model of the format in
// dump_model.hpp. Any difference aborts with both outputs shown.
//
// The first byte of a fuzz input sets how the reads cut the rest (blocks of
// 1 to 16 bytes, or all at once) and whether a read error follows the last
// block.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../dump_model.hpp"
#include "output_channel.hpp"
#include "run_driver.hpp"
#include "text_input.hpp"

namespace {

// Hands out the input in blocks of a fixed size, then the end of the file
// or a read error.
struct block_source {
    const char* data;
    std::size_t size;
    std::size_t block;
    bool read_error;

    static long read(void* context, unsigned char* buf, std::size_t room) {
        auto& self = *static_cast<block_source*>(context);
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned control = data[0];
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t block = (control & 0x10) != 0 ? input.size() + 1 : 1 + (control & 0x0F);
    const bool read_error = (control & 0x80) != 0;

    block_source src{input.data(), input.size(), block, read_error};
    std::string sink;
    // The channel and the input hold 64 KiB buffers each: made once, reset
    // for every run, so that the fuzzer spends its time on the bytes.
    static sjdump::output_channel out;
    out.memory = &sink;
    out.used = 0;
    out.failed = false;
    static sjdump::text_input in;
    open_source(in, sjdump::byte_source{block_source::read, &src});
    int status = sjdump::dump_input(in, out);
    flush(out);

    model_result expected = model(input, read_error);
    if (sink != expected.out || status != expected.status) {
        show("input", input);
        std::fprintf(stderr, "blocks of %zu, read error %d\n", block, read_error ? 1 : 0);
        show("sjdump", sink);
        show("model", expected.out);
        std::fprintf(stderr, "status: sjdump %d, model %d\n", status, expected.status);
        std::abort();
    }
    return 0;
}
