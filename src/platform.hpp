// The few calls that differ between Linux and Windows: opening and reading
// the input file, writing standard output in binary mode, error texts.
#pragma once

#include <cstddef>

namespace sjdump {

// Puts standard output in binary mode where the platform has a text mode, so
// the tool's own CR LF goes out once; returns its descriptor.
int prepare_stdout();

// Opens path for reading, in binary mode. Returns 0 and sets fd, or returns
// the errno value of the failure. A directory is a failure (EISDIR).
int open_for_reading(const char* path, int& fd);

// Reads up to size bytes: the count read, 0 at the end of the file, or -1
// after a read error.
long read_some(int fd, unsigned char* buf, std::size_t size);

// Writes all size bytes; false after a write error.
bool write_all(int fd, const unsigned char* buf, std::size_t size);

void close_file(int fd);

// The platform's own text for an errno value.
const char* error_text(int error);

} // namespace sjdump
