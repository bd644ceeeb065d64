// The console sink: the view on a Windows console, as UTF-16 through
// WriteConsoleW whatever the console's code page, its colour escapes set as
// the console's own text attributes (native.hpp's console_text keeps what
// goes from one write to the next).
#include <cerrno>
#include <cstring>
#include <io.h>
#include <windows.h>

#include "platform.hpp"
#include "ansi.hpp"
#include "windows_rules.hpp"

namespace sjdump {

namespace {

// The most bytes that one call takes from the channel.
constexpr std::size_t CONSOLE_CHUNK = 8192;

// Writes the whole characters of UTF-8 at bytes to the console as UTF-16.
bool write_console_utf8(HANDLE handle, const unsigned char* bytes, std::size_t n) {
    wchar_t units[CONSOLE_CHUNK + 4];
    int count = n == 0 ? 0
                       : MultiByteToWideChar(CP_UTF8, 0, reinterpret_cast<const char*>(bytes),
                                             static_cast<int>(n), units, CONSOLE_CHUNK + 4);
    for (int done = 0; done < count;) {
        DWORD written = 0;
        SetLastError(ERROR_SUCCESS);
        if (!WriteConsoleW(handle, units + done, static_cast<DWORD>(count - done), &written,
                           nullptr) ||
            written == 0) {
            errno = write_error_of(GetLastError(), EIO);
            return false;
        }
        done += static_cast<int>(written);
    }
    return true;
}

// Sets the console's attributes for one of the view's escapes.
void set_colour(HANDLE handle, console_text& console, unsigned char code) {
    if (!console.attributes_known) {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        console.attributes_known = GetConsoleScreenBufferInfo(handle, &info) != 0;
        console.attributes = console.attributes_known ? info.wAttributes : 0x07;
        console.attributes_known = true;
    }
    SetConsoleTextAttribute(handle, console_attributes(console.attributes, code));
    console.coloured = code != '9';
}

} // namespace

long write_console_text(void* context, const unsigned char* buf, std::size_t size) {
    auto& console = *static_cast<console_text*>(context);
    unsigned char bytes[CONSOLE_CHUNK + 4];
    std::size_t taken = size < CONSOLE_CHUNK ? size : CONSOLE_CHUNK;
    std::memcpy(bytes, console.pending, console.pending_len);
    std::memcpy(bytes + console.pending_len, buf, taken);
    std::size_t n = console.pending_len + taken;
    std::size_t whole = whole_characters(bytes, n, SGR_LEN);
    console.pending_len = n - whole;
    std::memcpy(console.pending, bytes + whole, console.pending_len);
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(console.fd));
    // The text between the view's colour escapes, ESC [ 3 code m.
    std::size_t from = 0;
    for (std::size_t at = 0; at < whole; ++at) {
        if (bytes[at] != 0x1B || at + SGR_LEN > whole) continue;
        if (!write_console_utf8(handle, bytes + from, at - from)) return -1;
        set_colour(handle, console, bytes[at + 3]);
        at += SGR_LEN - 1;
        from = at + 1;
    }
    if (!write_console_utf8(handle, bytes + from, whole - from)) return -1;
    return static_cast<long>(taken);
}

void restore_console(console_text& console) {
    if (!console.coloured) return;
    SetConsoleTextAttribute(reinterpret_cast<HANDLE>(_get_osfhandle(console.fd)),
                            console.attributes);
    console.coloured = false;
}

} // namespace sjdump
