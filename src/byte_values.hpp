// Byte values the tool gives a meaning to.
#pragma once

namespace sjdump {

inline constexpr unsigned char LF = 0x0A;     // ends a line inside the tool
inline constexpr unsigned char CR = 0x0D;     // dropped from the input
inline constexpr unsigned char CTRL_Z = 0x1A; // ends the input

} // namespace sjdump
