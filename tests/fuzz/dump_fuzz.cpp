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
// The same bytes go through the view as well: it must have the lines of the
// bytes run, each with the same cells and filler, and a text column of
// well-formed UTF-8 that fits its room.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../dump_model.hpp"
#include "../memory_sink.hpp"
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

// Splits output into its lines, at CR LF.
std::vector<std::string> lines_of(const std::string& out) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < out.size();) {
        std::size_t end = out.find("\r\n", at);
        if (end == std::string::npos) end = out.size();
        lines.push_back(out.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// Well-formed UTF-8 of text alone: no control (C0, DEL, C1), nothing that
// shows nothing or reorders a line.
bool text_alone(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        sjdump::decoded d = sjdump::decode_char(p + i, n - i, sjdump::text_encoding::utf8);
        if (d.state != sjdump::decoded::ok) return false;
        std::uint32_t cp = d.code_point;
        bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
        bool hidden = cp == 0x061C || (cp >= 0x200B && cp <= 0x200F) ||
                      (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x2069) ||
                      cp == 0xFEFF;
        if (control || hidden) return false;
        i += d.len;
    }
    return true;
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
    if (right && !write_failed && !read_error) {
        // The view: the heading's five lines, then the bytes run's lines,
        // each with the same cells and filler (its first 37 columns).
        std::vector<std::string> bytes_lines = lines_of(written.substr(ahead.size()));
        const std::string view = view_of(input, block);
        std::vector<std::string> view_lines = lines_of(view);
        right = view_lines.size() == bytes_lines.size() + 5;
        // In colour: the same view once the colour escapes are out, and no
        // colour open at a line's end.
        std::string coloured = view_of(input, block, true);
        bool open = false;
        std::string plain;
        for (std::size_t i = 0; i < coloured.size(); ++i) {
            if (coloured.compare(i, 5, sjdump::SGR_BROKEN) == 0 ||
                coloured.compare(i, 5, sjdump::SGR_MARKED) == 0) {
                open = true;
                i += 4;
            } else if (coloured.compare(i, 5, sjdump::SGR_RESET) == 0) {
                open = false;
                i += 4;
            } else {
                right = right && !(coloured[i] == '\n' && open);
                plain += coloured[i];
            }
        }
        if (plain != view) {
            right = false;
            show("view in colour, its escapes taken out", plain);
        }
        for (std::size_t i = 0; right && i < bytes_lines.size(); ++i) {
            const std::string& b = bytes_lines[i];
            const std::string& v = view_lines[i + 5];
            right = b.size() >= 37 && v.size() >= 37 && b.compare(0, 37, v, 0, 37) == 0 &&
                    v.size() - 37 <= sjdump::VIEW_TEXT_ROOM + 1 && text_alone(v.substr(36));
            if (!right) {
                show("bytes line", b);
                show("view line", v);
            }
        }
        if (!right) std::fprintf(stderr, "the view differs from the bytes run\n");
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
