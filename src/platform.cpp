#include "platform.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <conio.h>
#include <io.h>
#include <windows.h>
#include <winternl.h>
#else
#include <unistd.h>
#endif

namespace sjdump {

namespace {

#ifdef _WIN32
// The CRT's calls take an unsigned int count; keep each call well inside it.
constexpr std::size_t MAX_IO_CHUNK = 1U << 30;

int sys_open(const wchar_t* path) { return _wopen(path, _O_RDONLY | _O_BINARY); }
long sys_read(int fd, unsigned char* buf, std::size_t size) {
    return _read(fd, buf, static_cast<unsigned>(size < MAX_IO_CHUNK ? size : MAX_IO_CHUNK));
}
long sys_write(int fd, const unsigned char* buf, std::size_t size) {
    return _write(fd, buf, static_cast<unsigned>(size < MAX_IO_CHUNK ? size : MAX_IO_CHUNK));
}
int sys_close(int fd) { return _close(fd); }
#else
int sys_open(const char* path) { return open(path, O_RDONLY | O_CLOEXEC); }
long sys_read(int fd, unsigned char* buf, std::size_t size) { return read(fd, buf, size); }
long sys_write(int fd, const unsigned char* buf, std::size_t size) { return write(fd, buf, size); }
int sys_close(int fd) { return close(fd); }
#endif

bool is_directory(int fd) {
    struct stat info {};
    return fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

void prepare_stdout() {
#ifdef _WIN32
    _setmode(STDOUT_FD, _O_BINARY);
#endif
}

int open_for_reading(const path_char* path, int& fd) {
    fd = sys_open(path);
    if (fd < 0) {
        int error = errno;
#ifdef _WIN32
        // Windows refuses to open a directory as a file and says only
        // "Permission denied"; name the real reason, as on Linux. The file
        // system itself is asked: _wstat fails on a trailing backslash.
        if (error == EACCES) {
            DWORD attributes = GetFileAttributesW(path);
            if (attributes != INVALID_FILE_ATTRIBUTES &&
                (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                error = EISDIR;
            }
        }
#endif
        return error;
    }
    // Linux opens a directory for reading but fails at the first read.
    if (is_directory(fd)) {
        sys_close(fd);
        fd = -1;
        return EISDIR;
    }
    return 0;
}

long read_some(int fd, unsigned char* buf, std::size_t size) {
    for (;;) {
        long n = sys_read(fd, buf, size);
        if (n >= 0) return n;
        if (errno != EINTR) return -1;
    }
}

long write_some(int fd, const unsigned char* buf, std::size_t size) {
    for (;;) {
        long n = sys_write(fd, buf, size);
        if (n > 0) return n;
        // Nothing written and no error would loop for ever: a failure too.
        if (n == 0 || errno != EINTR) return -1;
    }
}

void close_file(int fd) { sys_close(fd); }

#ifdef _WIN32
namespace {

// A file's index on its volume, and its size: what Wine still tells of a
// handle that a Unix shell's redirection gave the program.
bool index_and_size(HANDLE file, LONGLONG& index, LONGLONG& size) {
    IO_STATUS_BLOCK io{};
    FILE_INTERNAL_INFORMATION internal{};
    FILE_STANDARD_INFO standard{};
    if (NtQueryInformationFile(file, &io, &internal, sizeof internal, FileInternalInformation) <
            0 ||
        !GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard)) {
        return false;
    }
    index = internal.IndexNumber.QuadPart;
    size = standard.EndOfFile.QuadPart;
    return true;
}

} // namespace

bool is_standard_output(int fd) {
    auto in = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    auto out = reinterpret_cast<HANDLE>(_get_osfhandle(STDOUT_FD));
    if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE) return false;
    if (GetFileType(out) != FILE_TYPE_DISK) return false;
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    if (GetFileInformationByHandle(in, &a) && GetFileInformationByHandle(out, &b)) {
        return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
               a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
    }
    // Without the volume, the same index and the same size tell one file.
    LONGLONG in_index = 0, in_size = 0, out_index = 0, out_size = 0;
    return index_and_size(in, in_index, in_size) && index_and_size(out, out_index, out_size) &&
           in_index == out_index && in_size == out_size;
}
#else
bool is_standard_output(int fd) {
    struct stat in {};
    struct stat out {};
    return fstat(STDOUT_FD, &out) == 0 && S_ISREG(out.st_mode) && fstat(fd, &in) == 0 &&
           in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}
#endif

const char* error_text(int error) { return std::strerror(error); }

#ifdef _WIN32
namespace {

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
    bool explorer = false;
    if (QueryFullProcessImageNameW(parent, 0, image, &len)) {
        const wchar_t* name = image;
        for (const wchar_t* p = image; *p != L'\0'; ++p) {
            if (*p == L'\\') name = p + 1;
        }
        explorer = _wcsicmp(name, L"explorer.exe") == 0;
    }
    CloseHandle(parent);
    return explorer;
}

} // namespace

start_facts read_start_facts() {
    start_facts facts;
    facts.output_is_console = is_console(STD_OUTPUT_HANDLE);
    facts.input_is_console = is_console(STD_INPUT_HANDLE);
    if (facts.output_is_console && facts.input_is_console) {
        facts.parent_is_explorer = parent_is_explorer();
    }
    return facts;
}

bool japanese_system() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE; }

void wait_for_a_key(const wchar_t* prompt) {
    DWORD written = 0;
    WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), prompt, static_cast<DWORD>(wcslen(prompt)),
                  &written, nullptr);
    FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
    _getwch();
}
#endif

} // namespace sjdump
