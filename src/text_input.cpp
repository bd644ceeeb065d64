#include "text_input.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "bounds_check.hpp"

namespace sjdump {

namespace {

long read_file(void* context, unsigned char* buf, std::size_t size) {
    return read_some(*static_cast<int*>(context), buf, size);
}

bool rewind_file(void* context) { return seek_to_start(*static_cast<int*>(context)); }

bool file_would_wait(void* context) { return read_would_wait(*static_cast<int*>(context)); }

bool file_readable_within(void* context, int ms) {
    return wait_readable(*static_cast<int*>(context), ms);
}

// The input ends here: at the end of the source, or after a read error.
void end_input(text_input& in, long n) {
    in.ended = true;
    in.read_failed = n < 0;
    // A source that failed without saying why failed all the same.
    in.read_error = n < 0 ? (errno != 0 ? errno : EIO) : 0;
}

// How many of the `got` bytes just read at `from` count: those before the
// first Ctrl-Z, which ends the input.
std::size_t up_to_ctrl_z(text_input& in, const unsigned char* from, std::size_t got) {
    const void* stop = std::memchr(from, CTRL_Z, got);
    if (stop == nullptr) return got;
    in.ended = true;
    return static_cast<std::size_t>(static_cast<const unsigned char*>(stop) - from);
}

} // namespace

int open(text_input& in, const path_char* path) {
    int fd = -1;
    int error = open_for_reading(path, fd);
    if (error != 0) return error;
    in.fd = fd;
    // The source reads in.fd through this pointer: the input stays where
    // the caller made it until it is released.
    bool regular = is_regular_file(fd);
    open_source(in, byte_source{read_file, &in.fd, regular ? rewind_file : nullptr,
                                regular ? nullptr : file_would_wait,
                                regular ? nullptr : file_readable_within});
    const char* charset = regular ? nullptr : terminal_charset(fd);
    in.typed = charset != nullptr;
    in.typed_shift_jis = in.typed && names_shift_jis(charset);
    return 0;
}

void open_source(text_input& in, const byte_source& source) {
    in.source = source;
    in.after_again = input_cursor{};
    in.ended = false;
    in.read_failed = false;
    in.read_error = 0;
}

void release(text_input& in) {
    if (in.fd >= 0) close_file(in.fd);
    in.fd = -1;
    in.ended = true;
}

input_cursor read_block(text_input& in) {
    if (in.after_again.next != in.after_again.end) {
        input_cursor rest = in.after_again;
        in.after_again = input_cursor{};
        return rest;
    }
    if (in.ended) return {};
    if (in.before_wait.call != nullptr && in.source.would_wait != nullptr &&
        in.source.would_wait(in.source.context)) {
        in.before_wait.call(in.before_wait.context);
    }
    unsigned char* start = in.block.data();
    long n = in.source.read(in.source.context, start, INPUT_BLOCK_SIZE);
    if (n <= 0) {
        end_input(in, n);
        return {};
    }
    check_bounds(static_cast<std::size_t>(n) < in.block.size()); // room for the CR
    // Cut the block at the first Ctrl-Z here, once per block, so that
    // next_byte has only the CR to look for.
    std::size_t len = up_to_ctrl_z(in, start, static_cast<std::size_t>(n));
    start[len] = CR;
    return {start, start + len};
}

input_cursor read_full_block(text_input& in, std::size_t kept) {
    unsigned char* start = in.block.data();
    std::size_t len = kept;
    while (!in.ended && len < INPUT_BLOCK_SIZE) {
        // Nothing yet is no evidence: only a source that has said something
        // and then paused is taken at its word.
        if (len > 0 && in.source.readable_within != nullptr &&
            !in.source.readable_within(in.source.context, QUIET_MS)) {
            break;
        }
        long n = in.source.read(in.source.context, start + len, INPUT_BLOCK_SIZE - len);
        if (n <= 0) {
            end_input(in, n);
            break;
        }
        check_bounds(len + static_cast<std::size_t>(n) < in.block.size());
        std::size_t got = up_to_ctrl_z(in, start + len, static_cast<std::size_t>(n));
        // The block holds the text as the dump reads it, so that what
        // decides the encoding is what is shown.
        len = static_cast<std::size_t>(std::remove(start + len, start + len + got, CR) - start);
    }
    start[len] = CR;
    return {start, start + len};
}

int read_past_block(text_input& in) {
    unsigned char* start = in.past.data();
    std::size_t n =
        in.after_again.next == start ? static_cast<std::size_t>(in.after_again.end - start) : 0;
    check_bounds(n + 1 < in.past.size());
    unsigned char b = CR;
    while (b == CR) {
        if (in.ended) return END_OF_INPUT;
        long got = in.source.read(in.source.context, &b, 1);
        if (got <= 0) {
            end_input(in, got);
            return END_OF_INPUT;
        }
        if (b == CTRL_Z) in.ended = true;
    }
    if (b == CTRL_Z) return END_OF_INPUT;
    start[n] = b;
    start[n + 1] = CR;
    in.after_again = input_cursor{start, start + n + 1};
    return b;
}

bool names_shift_jis(const char* charset) {
    static constexpr std::string_view NAMES[] = {"shift_jis", "shift-jis",   "sjis",
                                                 "cp932",     "windows-31j", "ms_kanji"};
    std::string_view given(charset);
    return std::any_of(std::begin(NAMES), std::end(NAMES), [given](std::string_view name) {
        return given.size() == name.size() &&
               std::equal(name.begin(), name.end(), given.begin(), [](char a, char b) {
                   return a == std::tolower(static_cast<unsigned char>(b));
               });
    });
}

void read_again(text_input& in, input_cursor& at, const unsigned char* bytes, std::size_t n) {
    check_bounds(n < in.again.size());
    std::memcpy(in.again.data(), bytes, n);
    in.again[n] = CR;
    in.after_again = at;
    at = input_cursor{in.again.data(), in.again.data() + n};
}

bool rewind(text_input& in) {
    if (in.source.rewind == nullptr || !in.source.rewind(in.source.context)) {
        in.ended = true;
        in.read_failed = true;
        in.read_error = errno != 0 ? errno : EIO;
        return false;
    }
    in.ended = false;
    in.read_failed = false;
    in.read_error = 0;
    return true;
}

} // namespace sjdump
