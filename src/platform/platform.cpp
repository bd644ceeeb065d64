// What both systems do alike, written once; each system's folder makes the
// rest of platform.hpp.
#include "platform.hpp"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace sjdump {

namespace {

bool is_directory(int fd) {
    struct stat info {};
    return fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

int open_for_reading(const path_char* path, int& fd) {
    int error = open_file(path, fd);
    if (error != 0) return error;
    // Linux opens a directory for reading but fails at the first read, and
    // Windows may open one all the same: both refuse it here, as EISDIR.
    if (is_directory(fd)) {
        close_file(fd);
        fd = -1;
        return EISDIR;
    }
    return 0;
}

const char* error_text(int error) { return std::strerror(error); }

} // namespace sjdump
