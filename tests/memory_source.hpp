// A byte source for tests: hands out scripted blocks, then the end of the
// input or a read error.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "text_input.hpp"

struct memory_source {
    std::vector<std::string> blocks;
    bool fail_at_end = false; // a read error instead of the end of the file
    std::size_t next = 0;
    int reads = 0; // calls to read, to see that nothing is read after the end

    static long read(void* context, unsigned char* buf, std::size_t size) {
        auto& self = *static_cast<memory_source*>(context);
        ++self.reads;
        if (self.next == self.blocks.size()) {
            if (!self.fail_at_end) return 0;
            errno = EIO;
            return -1;
        }
        std::string& block = self.blocks[self.next];
        std::size_t n = block.size() < size ? block.size() : size;
        std::memcpy(buf, block.data(), n);
        block.erase(0, n);
        if (block.empty()) ++self.next;
        return static_cast<long>(n);
    }

    sjdump::byte_source source() { return sjdump::byte_source{read, this}; }
};

// Cuts data into blocks of `size` bytes (the last may be shorter).
inline std::vector<std::string> cut(const std::string& data, std::size_t size) {
    std::vector<std::string> blocks;
    for (std::size_t i = 0; i < data.size(); i += size) blocks.push_back(data.substr(i, size));
    return blocks;
}
