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

// What the console control handler needs, which Windows calls on a thread
// of its own with nothing but the event: the console of the coloured view
// and its attributes as found at the start. A C callback has no context to
// hold them, so this is the program's one piece of state outside a run's
// structs; it is written once, before the handler is set. The sink holds
// the lock shared for each piece it writes.
struct interrupted_console {
    HANDLE handle = nullptr;
    WORD attributes = 0;
    SRWLOCK lock = SRWLOCK_INIT;
};
interrupted_console interrupted; // NOLINT: the handler's only way in

// Returning FALSE passes the event on to the default handler, which ends
// the program as it would have without this one. The lock, taken for good,
// lets the piece in flight finish and keeps the sink from setting a colour
// again before the program ends.
BOOL WINAPI restore_colour(DWORD control_event) {
    if (!restores_colour_on(control_event)) return FALSE;
    AcquireSRWLockExclusive(&interrupted.lock);
    SetConsoleTextAttribute(interrupted.handle, interrupted.attributes);
    return FALSE;
}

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
    unsigned char bytes[CONSOLE_CHUNK + sizeof console.pending];
    std::size_t taken = size < CONSOLE_CHUNK ? size : CONSOLE_CHUNK;
    std::memcpy(bytes, console.pending, console.pending_len);
    std::memcpy(bytes + console.pending_len, buf, taken);
    std::size_t n = console.pending_len + taken;
    console.pending_len = 0;
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(console.fd));
    for (std::size_t at = 0; at < n;) {
        ansi_piece piece = next_ansi_piece(bytes + at, n - at);
        if (piece.kind == ansi_piece::incomplete) {
            // An escape or a character that this piece's end cuts: it goes
            // out with the rest of it.
            console.pending_len = piece.len;
            std::memcpy(console.pending, bytes + at, piece.len);
            break;
        }
        bool written = true;
        AcquireSRWLockShared(&interrupted.lock);
        if (piece.kind == ansi_piece::colour) {
            set_colour(handle, console, piece.code);
        } else {
            written = write_console_utf8(handle, bytes + at, piece.len);
        }
        ReleaseSRWLockShared(&interrupted.lock);
        if (!written) return -1;
        at += piece.len;
    }
    return static_cast<long>(taken);
}

void end_colour_on_interrupt(const console_text& console) {
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(console.fd));
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(handle, &info) == 0) return;
    interrupted.handle = handle;
    interrupted.attributes = info.wAttributes;
    SetConsoleCtrlHandler(restore_colour, TRUE);
}

void restore_console(console_text& console) {
    if (!console.coloured) return;
    SetConsoleTextAttribute(reinterpret_cast<HANDLE>(_get_osfhandle(console.fd)),
                            console.attributes);
    console.coloured = false;
}

} // namespace sjdump
