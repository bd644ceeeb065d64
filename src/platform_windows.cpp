// platform.hpp on Windows: the build takes this file or platform_posix.cpp,
// never both.
#include "platform.hpp"

#include <cerrno>
#include <conio.h>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#include <winternl.h>

#include "ansi.hpp"
#include "write_error.hpp"

namespace sjdump {

namespace {

// The CRT's calls take an unsigned int count; keep each call well inside it.
constexpr std::size_t MAX_IO_CHUNK = 1U << 30;

bool is_directory(int fd) {
    struct stat info {};
    return fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

// Straight to Windows, not through the C run-time's _write: that one (Wine's)
// fails a short write with EINVAL and no Windows code, so a disk that filled
// up would have no name. WriteFile tells the bytes taken and Windows' own
// reason.
long write_file(int fd, const unsigned char* buf, std::size_t size) {
    auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd)); // EBADF when fd is closed
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
        errno = EBADF;
        return -1;
    }
    DWORD written = 0;
    if (!WriteFile(handle, buf, static_cast<DWORD>(size < MAX_IO_CHUNK ? size : MAX_IO_CHUNK),
                   &written, nullptr)) {
        errno = EIO; // named from GetLastError() by the caller
        return -1;
    }
    return static_cast<long>(written);
}

// The 128-bit id where Windows serves it (Windows 8 and later; ReFS needs
// all of it), else the 64-bit index of the older call, in the same place
// of the id as NTFS puts it there.
file_identity identity_of(HANDLE file) {
    file_identity who;
    FILE_ID_INFO info{};
    if (GetFileInformationByHandleEx(file, FileIdInfo, &info, sizeof info)) {
        who.known = true;
        who.volume = info.VolumeSerialNumber;
        std::memcpy(who.id.data(), info.FileId.Identifier, who.id.size());
        return who;
    }
    BY_HANDLE_FILE_INFORMATION old{};
    if (GetFileInformationByHandle(file, &old)) {
        return identity_from_index(old.dwVolumeSerialNumber, old.nFileIndexHigh, old.nFileIndexLow);
    }
    return who;
}

// Whether an exclusive lock of one byte, far beyond any data, taken
// through a keeps b out of it; both locks are gone again on return.
bool locks_collide(HANDLE a, HANDLE b) {
    constexpr DWORD HOW = LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY;
    OVERLAPPED at_a{};
    at_a.Offset = 0xFFFFFFF0;
    at_a.OffsetHigh = 0x7FFFFFFF;
    OVERLAPPED at_b = at_a;
    if (!LockFileEx(a, HOW, 0, 1, 0, &at_a)) return false;
    bool kept_out = false;
    if (LockFileEx(b, HOW, 0, 1, 0, &at_b)) {
        UnlockFileEx(b, 0, 1, 0, &at_b);
    } else {
        kept_out = kept_out_by_lock(GetLastError());
    }
    UnlockFileEx(a, 0, 1, 0, &at_a);
    return kept_out;
}

object_kind kind_of(HANDLE file) {
    switch (GetFileType(file)) {
    case FILE_TYPE_DISK:
        return object_kind::file;
    case FILE_TYPE_PIPE:
        return object_kind::pipe;
    case FILE_TYPE_CHAR:
        return object_kind::char_device;
    default:
        return object_kind::other;
    }
}

// The length of the longest start of s[0, n) that ends between two UTF-8
// characters.
std::size_t whole_characters(const unsigned char* s, std::size_t n) {
    // A colour escape of the view that is not all here waits too.
    for (std::size_t at = n > SGR_LEN - 1 ? n - (SGR_LEN - 1) : 0; at < n; ++at) {
        if (s[at] == 0x1B) return at;
    }
    std::size_t start = n;
    for (std::size_t back = 0; back < 4 && start > 0; ++back) {
        unsigned char b = s[--start];
        if ((b & 0xC0) != 0x80) { // the first byte of the last character
            std::size_t len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
            return n - start >= len ? n : start;
        }
    }
    return n;
}

bool is_console(DWORD which) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

bool parent_is_explorer() {
    PROCESS_BASIC_INFORMATION info{};
    if (NtQueryInformationProcess(GetCurrentProcess(), ProcessBasicInformation, &info, sizeof info,
                                  nullptr) < 0) {
        return false;
    }
    auto parent_id = static_cast<DWORD>(info.InheritedFromUniqueProcessId);
    HANDLE parent = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, parent_id);
    if (parent == nullptr) return false;
    wchar_t image[MAX_PATH * 4];
    DWORD len = MAX_PATH * 4;
    bool explorer = QueryFullProcessImageNameW(parent, 0, image, &len) && is_explorer_image(image);
    CloseHandle(parent);
    return explorer;
}

} // namespace

void prepare_output(int fd) { _setmode(fd, _O_BINARY); }

int open_for_reading(const path_char* path, int& fd) {
    fd = _wopen(path, _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        int error = errno;
        // The file system itself is asked: _wstat fails on a trailing
        // backslash.
        if (error == EACCES) error = refused_open_error(error, GetFileAttributesW(path));
        return error;
    }
    // A directory that opened all the same is refused here, as on Linux.
    if (is_directory(fd)) {
        _close(fd);
        fd = -1;
        return EISDIR;
    }
    return 0;
}

long read_some(int fd, unsigned char* buf, std::size_t size) {
    for (;;) {
        long n = _read(fd, buf, static_cast<unsigned>(size < MAX_IO_CHUNK ? size : MAX_IO_CHUNK));
        if (n >= 0) return n;
        if (errno != EINTR) return -1;
    }
}

long write_some(int fd, const unsigned char* buf, std::size_t size) {
    for (;;) {
        // The reason below must be this write's, not an earlier call's.
        SetLastError(ERROR_SUCCESS);
        long n = write_file(fd, buf, size);
        if (n > 0) return n;
        // Nothing written and no error would loop for ever: a failure too.
        if (n == 0) {
            errno = EIO;
            return -1;
        }
        errno = write_error_of(GetLastError(), errno);
        if (errno != EINTR) return -1;
    }
}

void close_file(int fd) { _close(fd); }

bool is_regular_file(int fd) {
    return GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) == FILE_TYPE_DISK;
}

bool seek_to_start(int fd) { return _lseeki64(fd, 0, SEEK_SET) == 0; }

bool read_would_wait(int fd) {
    auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (GetFileType(handle) != FILE_TYPE_PIPE) return true; // a console: a person types
    DWORD ready = 0;
    return PeekNamedPipe(handle, nullptr, 0, nullptr, &ready, nullptr) && ready == 0;
}

output_facts read_output_facts(int out_fd, int in_fd) {
    output_facts facts;
    // Standard output was closed, and the input took its number: there is
    // no output, and every write fails.
    if (out_fd == in_fd) return facts;
    auto in = reinterpret_cast<HANDLE>(_get_osfhandle(in_fd));
    auto out = reinterpret_cast<HANDLE>(_get_osfhandle(out_fd));
    if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE) return facts;
    facts.kind = kind_of(out);
    sameness by_identity = compare_identities(identity_of(in), identity_of(out));
    facts.is_input =
        one_file(by_identity, by_identity == sameness::unproved &&
                                  facts.kind == object_kind::file && locks_collide(out, in));
    return facts;
}

const char* error_text(int error) { return std::strerror(error); }

view_facts read_view_facts(int fd) {
    view_facts facts;
    auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode = 0;
    facts.console = GetConsoleMode(handle, &mode) != 0;
    facts.terminal = facts.console;
    if (!facts.console && GetFileType(handle) == FILE_TYPE_PIPE) {
        // MSYS2's, Git Bash's and Cygwin's terminals are pipes, known by name.
        constexpr std::size_t ROOM = sizeof(FILE_NAME_INFO) + 256 * sizeof(wchar_t);
        alignas(FILE_NAME_INFO) unsigned char room[ROOM];
        if (GetFileInformationByHandleEx(handle, FileNameInfo, room, ROOM)) {
            const auto* info = reinterpret_cast<const FILE_NAME_INFO*>(room);
            facts.terminal = names_a_terminal_pipe(
                std::wstring_view(info->FileName, info->FileNameLength / sizeof(wchar_t)));
        }
    }
    facts.shows_unicode = facts.terminal;
    return facts;
}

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
    std::size_t whole = whole_characters(bytes, n);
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

start_facts read_start_facts() {
    start_facts facts;
    facts.output_is_console = is_console(STD_OUTPUT_HANDLE);
    facts.input_is_console = is_console(STD_INPUT_HANDLE);
    if (facts.output_is_console && facts.input_is_console) {
        facts.parent_is_explorer = parent_is_explorer();
    }
    return facts;
}

bool japanese_system() { return is_japanese(GetUserDefaultUILanguage()); }

void wait_for_a_key(const wchar_t* prompt) {
    DWORD written = 0;
    WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), prompt, static_cast<DWORD>(wcslen(prompt)),
                  &written, nullptr);
    FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
    _getwch();
}

} // namespace sjdump
