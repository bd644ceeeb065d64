// Checks that the writes into the tool's buffers stay inside them, in the
// builds with AddressSanitizer (the sanitize preset and the fuzzer). The
// sanitizer alone can't see a write that runs a few bytes past a buffer
// into the padding of the struct that holds it.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace sjdump {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool BOUNDS_CHECKS = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool BOUNDS_CHECKS = true;
#else
inline constexpr bool BOUNDS_CHECKS = false;
#endif
#else
inline constexpr bool BOUNDS_CHECKS = false;
#endif

inline void check_bounds(bool inside) {
    if constexpr (BOUNDS_CHECKS) {
        if (!inside) std::abort();
    }
}

// Every write into a dump line's room of ROOM bytes in the output buffer
// goes through these two, which check in the checked builds that the bytes
// written lie inside the room.
template <std::size_t ROOM>
inline void put_bytes(const unsigned char* room, unsigned char* at, const void* from,
                      std::size_t n) {
    check_bounds(at >= room && at + n <= room + ROOM);
    std::memcpy(at, from, n);
}
template <std::size_t ROOM>
inline void put_spaces(const unsigned char* room, unsigned char* at, std::size_t n) {
    check_bounds(at >= room && at + n <= room + ROOM);
    std::memset(at, ' ', n);
}

} // namespace sjdump
