// Checks that the writes into the tool's buffers stay inside them, in the
// builds with AddressSanitizer (the sanitize preset and the fuzzer). The
// sanitizer alone can't see a write that runs a few bytes past a buffer
// into the padding of the struct that holds it.
#pragma once

#include <cstdlib>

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

} // namespace sjdump
