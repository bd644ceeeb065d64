// sjdump FILE: a heading in Shift-JIS, then every byte of FILE (read as
// Windows text) as hex cells, 12 to a dump line, each line followed by its
// own bytes as text, with CR LF line ends.

#include "output_channel.hpp"
#include "run_driver.hpp"

#ifdef _WIN32
// mingw-w64's start-up expands wildcards in arguments when this is set; the
// tool takes its one argument as a path exactly as typed.
extern "C" {
int _dowildcard = 0; // NOLINT: name and linkage are the C runtime's
}
#endif

int main(int argc, char** argv) {
    sjdump::output_channel out = sjdump::stdout_channel();
    int status = sjdump::run(out, argc, argv);
    flush(out); // the last of the output, whose failure counts too
    return out.failed && status == sjdump::EXIT_DONE ? sjdump::EXIT_FAILED : status;
}
