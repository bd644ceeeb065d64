// sjdump FILE: a heading in Shift-JIS, then every byte of FILE (read as
// Windows text) as hex cells, 12 to a dump line, each line followed by its
// own bytes as text, with CR LF line ends (README.md). The system's entry
// point (platform/*/entry.cpp) calls run_program.

#include <cstdlib>

#include "output_channel.hpp"
#include "output_mode.hpp"
#include "platform.hpp"
#include "run_driver.hpp"

namespace {

// The environment's say in the output's mode, read once.
sjdump::mode_variables read_mode_variables() {
    sjdump::mode_variables variables;
    variables.view = std::getenv("SJDUMP_VIEW");
    variables.colour = std::getenv("SJDUMP_COLOR");
    variables.encoding = std::getenv("SJDUMP_ENCODING");
    variables.no_color = std::getenv("NO_COLOR");
    variables.term = std::getenv("TERM");
    return variables;
}

// Each channel shows the view or the bytes by what it writes to, and the
// view in colour where that is a terminal or the user asks; a view on a
// Windows console goes out as UTF-16, its colours set through the console,
// and on a terminal that shows another set than UTF-8, in that set.
sjdump::output_mode choose_mode(sjdump::output_channel& channel, int fd,
                                const sjdump::mode_variables& variables,
                                sjdump::console_text* console) {
    sjdump::view_facts facts = sjdump::read_view_facts(fd, *console);
    sjdump::output_mode mode = sjdump::output_mode_of(facts, variables);
    console->fd = fd;
    if (mode.view && (facts.console || mode.charset != sjdump::view_charset::utf8)) {
        channel.sink = sjdump::byte_sink{sjdump::write_console_text, console};
    }
    // The view is written to standard output alone.
    if (fd == sjdump::STDOUT_FD && mode.view && mode.colour && facts.terminal) {
        sjdump::end_colour_on_interrupt(*console);
    }
    return mode;
}

} // namespace

int sjdump::run_program(int argc, path_char** argv) {
    sjdump::output_channel out = sjdump::stdout_channel();
    sjdump::output_channel err = sjdump::stderr_channel();
    sjdump::console_text out_console, err_console;
    sjdump::mode_variables variables = read_mode_variables();
    sjdump::output_modes modes;
    modes.out = choose_mode(out, sjdump::STDOUT_FD, variables, &out_console);
    modes.err = choose_mode(err, sjdump::STDERR_FD, variables, &err_console);
    modes.ignored = sjdump::ignored_of(variables);
    int status = sjdump::finish(out, err, modes, sjdump::run(out, err, modes, argc, argv));
    sjdump::restore_console(out_console);
    sjdump::restore_console(err_console);
    return status;
}
