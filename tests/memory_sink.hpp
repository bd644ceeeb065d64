// A byte sink for tests: collects what is written in memory, taking at most
// max_per_call bytes a call (a short write), and failing from the
// fail_at_call-th call on when that is set.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string>

#include "output_channel.hpp"

struct memory_sink {
    std::size_t max_per_call = std::string::npos;
    int fail_at_call = 0; // 0: never fails
    int fail_errno = 0;   // errno of a failed write
    // When set, *watch is noted at the first failed write: tests watch a
    // source's count of reads, to see that nothing is read after it.
    const int* watch = nullptr;
    int watched_at_failure = -1;
    std::string data;
    int calls = 0;

    static long write(void* context, const unsigned char* buf, std::size_t size) {
        auto& self = *static_cast<memory_sink*>(context);
        ++self.calls;
        if (self.fail_at_call != 0 && self.calls >= self.fail_at_call) {
            if (self.watch != nullptr && self.watched_at_failure < 0) {
                self.watched_at_failure = *self.watch;
            }
            errno = self.fail_errno;
            return -1;
        }
        std::size_t n = std::min(size, self.max_per_call);
        self.data.append(reinterpret_cast<const char*>(buf), n);
        return static_cast<long>(n);
    }

    sjdump::byte_sink sink() { return sjdump::byte_sink{write, this}; }
};

// A channel that writes into sink. The channel holds a 64 KiB buffer: tests
// make it static or on the heap when they need many.
inline void open_memory_channel(sjdump::output_channel& out, memory_sink& sink) {
    out.sink = sink.sink();
    out.used = 0;
    out.sent = 0;
    out.failed = false;
    out.write_error = 0;
}
