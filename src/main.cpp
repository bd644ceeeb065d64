// sjdump FILE: a heading in Shift-JIS, then every byte of FILE (read as
// Windows text) as hex cells, 12 to a dump line, each line followed by its
// own bytes as text, with CR LF line ends.

#include <cstdlib>
#include <cstring>

#include "output_channel.hpp"
#include "run_driver.hpp"

namespace {

// Each channel shows the view or the bytes by what it writes to, and the
// view in colour where that is a terminal or the user asks; a view on a
// Windows console goes out as UTF-16, its colours set through the console.
void choose_view(sjdump::output_channel& channel, int fd, [[maybe_unused]] sjdump::console_text* console) {
    sjdump::view_facts facts = sjdump::read_view_facts(fd, std::getenv("SJDUMP_VIEW"));
    channel.as_text = sjdump::shows_text(facts);
    sjdump::colour_facts colour;
    colour.asked = sjdump::asked_colour(std::getenv("SJDUMP_COLOR"));
    colour.view = channel.as_text;
    colour.terminal = facts.terminal;
    const char* no_color = std::getenv("NO_COLOR");
    colour.no_color = no_color != nullptr && *no_color != 0;
    const char* term = std::getenv("TERM");
    colour.dumb = term != nullptr && std::strcmp(term, "dumb") == 0;
    channel.colour = sjdump::shows_colour(colour);
    channel.encoding = sjdump::asked_encoding(std::getenv("SJDUMP_ENCODING"));
#ifdef _WIN32
    if (channel.as_text && facts.console) {
        console->fd = fd;
        channel.sink = sjdump::byte_sink{sjdump::write_console_text, console};
    }
#endif
}

int run_process(int argc, sjdump::path_char** argv) {
    sjdump::output_channel out = sjdump::stdout_channel();
    sjdump::output_channel err = sjdump::stderr_channel();
    sjdump::console_text out_console, err_console;
    choose_view(out, sjdump::STDOUT_FD, &out_console);
    choose_view(err, sjdump::STDERR_FD, &err_console);
    int status = sjdump::finish(out, err, sjdump::run(out, err, argc, argv));
#ifdef _WIN32
    sjdump::restore_console(out_console);
    sjdump::restore_console(err_console);
    // Started from Explorer, the console closes when the program ends.
    if (sjdump::waits_for_a_key(sjdump::read_start_facts())) {
        sjdump::wait_for_a_key(
            sjdump::pause_prompt(sjdump::japanese_system(), sjdump::shows_usage(argc)));
    }
#endif
    return status;
}

} // namespace

#ifdef _WIN32
// mingw-w64's start-up expands wildcards in arguments when this is set; the
// tool takes its one argument as a path exactly as typed.
extern "C" {
int _dowildcard = 0; // NOLINT: name and linkage are the C runtime's
}

// The arguments in UTF-16 (the program is linked with -municode), so that
// every name that Windows allows reaches the program unchanged.
extern "C" int wmain(int argc, wchar_t** argv) { return run_process(argc, argv); }
#else
int main(int argc, char** argv) { return run_process(argc, argv); }
#endif
