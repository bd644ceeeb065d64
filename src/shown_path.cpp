// What both systems' halves of shown_path.hpp use (platform/posix,
// platform/windows).
#include "shown_path.hpp"

#include <algorithm>

#include "cp932_table.hpp"

namespace sjdump {

unsigned cp932_bytes(unsigned code_point) {
    const auto* at =
        std::lower_bound(CP932_TABLE.begin(), CP932_TABLE.end(), code_point,
                         [](const cp932_entry& e, unsigned cp) { return e.code_point < cp; });
    return at != CP932_TABLE.end() && at->code_point == code_point ? at->bytes : 0;
}

std::size_t without_controls(unsigned char* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (out[i] < 0x20 || out[i] == 0x7F) out[i] = '?';
    }
    return n;
}

} // namespace sjdump
