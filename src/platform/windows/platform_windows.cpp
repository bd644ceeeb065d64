// platform.hpp on Windows: files, the standard streams, what an output is,
// the facts of the view. The build takes this folder or platform/posix,
// never both.
#include "platform.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <string_view>
#include <windows.h>

#include "output_mode.hpp"
#include "windows_rules.hpp"

namespace sjdump {

namespace {

// The CRT's calls take an unsigned int count; keep each call well inside it.
constexpr std::size_t MAX_IO_CHUNK = 1U << 30;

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

} // namespace

void prepare_output(int fd) { _setmode(fd, _O_BINARY); }

int open_file(const path_char* path, int& fd) {
    fd = _wopen(path, _O_RDONLY | _O_BINARY);
    if (fd >= 0) return 0;
    int error = errno;
    // The file system itself is asked: _wstat fails on a trailing
    // backslash.
    if (error == EACCES) error = refused_open_error(error, GetFileAttributesW(path));
    return error;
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

// A pipe's bytes are peeked for, as its handle can't be waited on; anything
// else is taken as ready, and its read waits.
bool wait_readable(int fd, int ms) {
    auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (GetFileType(handle) != FILE_TYPE_PIPE) return true;
    constexpr int STEP_MS = 10;
    for (int waited = 0;; waited += STEP_MS) {
        DWORD ready = 0;
        // A pipe whose writer has gone fails here: its end is ready.
        if (!PeekNamedPipe(handle, nullptr, 0, nullptr, &ready, nullptr) || ready > 0) return true;
        if (waited >= ms) return false;
        Sleep(STEP_MS);
    }
}

const char* terminal_charset(int fd) {
    DWORD mode = 0;
    if (GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &mode) == 0) return nullptr;
    return GetConsoleCP() == 932 ? "CP932" : "UTF-8";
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

view_facts read_view_facts(int fd, console_text& /*console*/) {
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
    return facts;
}

} // namespace sjdump
