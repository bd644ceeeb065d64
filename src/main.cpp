// sjdump FILE: a heading in Shift-JIS, then every byte of FILE (read as
// Windows text) as hex cells, 12 to a dump line, each line followed by its
// own bytes as text, with CR LF line ends.
//
// Exit status: 0 after a complete dump; 1 when the file can't be opened, a
// read error ended the input early, or the output could not be written;
// 2 after a wrong argument count.

#include "dump_line.hpp"
#include "output_channel.hpp"
#include "platform.hpp"
#include "text_input.hpp"

#include <string_view>

#ifdef _WIN32
// mingw-w64's start-up expands wildcards in arguments when this is set; the
// tool takes its one argument as a path exactly as typed.
extern "C" {
int _dowildcard = 0; // NOLINT: name and linkage are the C runtime's
}
#endif

namespace {

using namespace sjdump;

constexpr int EXIT_DONE = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_ARGUMENTS = 2;

// " ********* 16進表示 **************   *** データ ***" in Shift-JIS.
constexpr std::string_view COLUMN_HEADING =
    " ********* 16\x90\x69\x95\x5C\x8E\xA6 **************   *** \x83\x66\x81\x5B\x83\x5E ***\n";

void write_heading(output_channel& out, const char* path) {
    put_text(out, "\nFile: ");
    put_text(out, path); // the path as typed, never taken as a format
    put_text(out, "\n\n");
    put_text(out, COLUMN_HEADING);
    put_text(out, "\n");
}

int run(output_channel& out, int argc, char** argv) {
    if (argc != 2) {
        put_text(out, "Argument Error!");
        return EXIT_ARGUMENTS;
    }
    const char* path = argv[1];
    text_input in;
    if (int error = open(in, path); error != 0) {
        put_text(out, "Cannot open \"");
        put_text(out, path);
        put_text(out, "\": ");
        put_text(out, error_text(error));
        put_text(out, "\n");
        return EXIT_FAILED;
    }
    write_heading(out, path);

    dump_line line;
    int c = 0;
    while (!out.failed && (c = next_byte(in)) != END_OF_INPUT) {
        dump_byte(line, out, static_cast<unsigned char>(c));
    }
    end_dump(line, out);
    bool read_failed = in.read_failed;
    release(in);
    return read_failed ? EXIT_FAILED : EXIT_DONE;
}

} // namespace

int main(int argc, char** argv) {
    output_channel out = stdout_channel();
    int status = run(out, argc, argv);
    flush(out);
    return out.failed && status == EXIT_DONE ? EXIT_FAILED : status;
}
