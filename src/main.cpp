// sjdump FILE: a heading in Shift-JIS, then every byte of FILE (read as
// Windows text) as hex cells, 12 to a dump line, each line followed by its
// own bytes as text, with CR LF line ends. The system's entry point
// (platform/*/entry.cpp) calls run_program.

#include <cstdlib>
#include <cstring>

#include "output_channel.hpp"
#include "platform.hpp"
#include "run_driver.hpp"

namespace {

// Each channel shows the view or the bytes by what it writes to, and the
// view in colour where that is a terminal or the user asks; a view on a
// Windows console goes out as UTF-16, its colours set through the console.
void choose_view(sjdump::output_channel& channel, int fd, sjdump::console_text* console) {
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
    if (channel.as_text && facts.console) {
        console->fd = fd;
        channel.sink = sjdump::byte_sink{sjdump::write_console_text, console};
    }
}

} // namespace

int sjdump::run_program(int argc, path_char** argv) {
    sjdump::output_channel out = sjdump::stdout_channel();
    sjdump::output_channel err = sjdump::stderr_channel();
    sjdump::console_text out_console, err_console;
    choose_view(out, sjdump::STDOUT_FD, &out_console);
    choose_view(err, sjdump::STDERR_FD, &err_console);
    int status = sjdump::finish(out, err, sjdump::run(out, err, argc, argv));
    sjdump::restore_console(out_console);
    sjdump::restore_console(err_console);
    return status;
}
