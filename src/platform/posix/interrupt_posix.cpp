// The view's colour on a terminal, ended when a signal ends the run.
#include <csignal>
#include <unistd.h>

#include "ansi.hpp"
#include "platform.hpp"

namespace sjdump {

namespace {

// CAN ends an escape that the interrupted write cut in half, so that the
// reset after it is read as one.
constexpr char COLOUR_END[] = "\x18\x1B[39m";
static_assert(sizeof COLOUR_END - 1 == 1 + SGR_LEN);

constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGQUIT};

// SA_RESETHAND has put the default action back by the time this runs, so
// the signal raised again ends the program once the handler returns, with
// the status a shell expects of it.
template <int FD> void end_colour_and_raise(int signal_number) {
    ssize_t ignored = write(FD, COLOUR_END, sizeof COLOUR_END - 1);
    static_cast<void>(ignored);
    raise(signal_number);
}

} // namespace

void end_colour_on_interrupt(const console_text& console) {
    struct sigaction action {};
    action.sa_handler =
        console.fd == STDERR_FD ? end_colour_and_raise<STDERR_FD> : end_colour_and_raise<STDOUT_FD>;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal_number : ENDING_SIGNALS) sigaddset(&action.sa_mask, signal_number);
    for (int signal_number : ENDING_SIGNALS) {
        // A signal that the shell has the program ignore (a job started
        // with &, nohup) stays ignored.
        struct sigaction old {};
        if (sigaction(signal_number, nullptr, &old) != 0) continue;
        if (old.sa_handler == SIG_IGN) continue;
        sigaction(signal_number, &action, nullptr);
    }
}

} // namespace sjdump
