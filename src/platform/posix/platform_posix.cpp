// platform.hpp on Linux (and any POSIX system): the build takes this folder
// or platform/windows, never both.
#include "platform.hpp"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "output_mode.hpp"

namespace sjdump {

namespace {

// Waits until fd can take more bytes; false, with errno set, when poll
// itself fails.
bool wait_until_writable(int fd) {
    for (;;) {
        pollfd ready{fd, POLLOUT, 0};
        if (poll(&ready, 1, -1) >= 0) return true;
        if (errno != EINTR) return false;
    }
}

object_kind kind_of(mode_t mode) {
    if (S_ISREG(mode)) return object_kind::file;
    if (S_ISFIFO(mode)) return object_kind::pipe;
    if (S_ISBLK(mode)) return object_kind::block_device;
    if (S_ISCHR(mode)) return object_kind::char_device;
    return object_kind::other;
}

long write_fd(void* context, const unsigned char* buf, std::size_t size) {
    return write_some(*static_cast<const int*>(context), buf, size);
}

} // namespace

// Linux has no text mode.
void prepare_output(int /*fd*/) {}

int open_file(const path_char* path, int& fd) {
    fd = open(path, O_RDONLY | O_CLOEXEC);
    return fd < 0 ? errno : 0;
}

long read_some(int fd, unsigned char* buf, std::size_t size) {
    for (;;) {
        long n = read(fd, buf, size);
        if (n >= 0) return n;
        if (errno != EINTR) return -1;
    }
}

long write_some(int fd, const unsigned char* buf, std::size_t size) {
    for (;;) {
        long n = write(fd, buf, size);
        if (n > 0) return n;
        // Nothing written and no error would loop for ever: a failure too.
        if (n == 0) {
            errno = EIO;
            return -1;
        }
        // A parent may have made the pipe non-blocking (event-loop
        // runtimes do): a slow reader is waited for, never a failure.
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (wait_until_writable(fd)) continue;
            return -1;
        }
        if (errno != EINTR) return -1;
    }
}

void close_file(int fd) { close(fd); }

bool is_regular_file(int fd) {
    struct stat info {};
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

bool seek_to_start(int fd) { return lseek(fd, 0, SEEK_SET) == 0; }

bool read_would_wait(int fd) {
    pollfd ready{fd, POLLIN, 0};
    return poll(&ready, 1, 0) == 0;
}

bool wait_readable(int fd, int ms) {
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        int n = poll(&ready, 1, ms);
        if (n >= 0) return n > 0;
        // A poll that fails leaves it to the read, which waits or says why.
        if (errno != EINTR) return true;
    }
}

const char* terminal_charset(int fd) {
    if (isatty(fd) != 1) return nullptr;
    // A locale that is not installed leaves the C locale, whose terminal is
    // taken to be UTF-8's, as the view takes it.
    std::setlocale(LC_CTYPE, "");
    return nl_langinfo(CODESET);
}

output_facts read_output_facts(int out_fd, int in_fd) {
    struct stat in {};
    struct stat out {};
    output_facts facts;
    // Standard output was closed, and the input took its number: there is
    // no output, and every write fails.
    if (out_fd == in_fd) return facts;
    if (fstat(out_fd, &out) != 0 || fstat(in_fd, &in) != 0) return facts;
    facts.kind = kind_of(out.st_mode);
    // Two nodes of one block device are one device.
    facts.is_input = (in.st_dev == out.st_dev && in.st_ino == out.st_ino) ||
                     (S_ISBLK(in.st_mode) && S_ISBLK(out.st_mode) && in.st_rdev == out.st_rdev);
    return facts;
}

view_facts read_view_facts(int fd, console_text& console) {
    view_facts facts;
    facts.terminal = isatty(fd) == 1;
    // The locale is asked only for a terminal: a run into a pipe does no
    // locale work. Its character set alone: the reasons of messages stay
    // in English, as the rest of each line is.
    if (facts.terminal) {
        locale_facts locale;
        const char* name = std::setlocale(LC_CTYPE, "");
        locale.installed = name != nullptr;
        if (name == nullptr) name = std::setlocale(LC_CTYPE, nullptr);
        locale.c_locale = std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
        locale.codeset = nl_langinfo(CODESET);
        console.fd = fd;
        if (!locale_shows_unicode(locale)) {
            locale.converter =
                open_charset(console.charset, locale.codeset, byte_sink{write_fd, &console.fd});
        }
        facts.charset = locale_charset(locale);
    }
    return facts;
}

// Only a terminal that shows another set than UTF-8 is given this sink.
long write_console_text(void* context, const unsigned char* buf, std::size_t size) {
    return write_charset(&static_cast<console_text*>(context)->charset, buf, size);
}

// A terminal's colour is set back by the view's own escapes: only the
// converter to its set, if one was opened, is left to close.
void restore_console(console_text& console) { close_charset(console.charset); }

} // namespace sjdump
