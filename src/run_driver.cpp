#include "run_driver.hpp"

#include <cstring>
#include <string_view>

#include "bytes_dump.hpp"
#include "encoding.hpp"
#include "marks.hpp"
#include "shown_path.hpp"
#include "view_dump.hpp"

namespace sjdump {

namespace {

// " ********* 16進表示 **************   *** データ ***" in Shift-JIS.
constexpr std::string_view COLUMN_HEADING =
    " ********* 16\x90\x69\x95\x5C\x8E\xA6 **************   *** \x83\x66\x81\x5B\x83\x5E ***\n";

// The same heading as characters, for the view.
constexpr std::string_view COLUMN_HEADING_TEXT =
    " ********* 16\u9032\u8868\u793A **************   *** \u30C7\u30FC\u30BF ***\n";

// The path in code page 932, as the rest of the output, or as characters
// in the view; never taken as a format.
void put_shown_path(output_channel& out, bool view, const path_char* path) {
    shown_path at = start_shown_path(path);
    unsigned char piece[SHOWN_PIECE_ROOM];
    while (std::size_t n = view ? next_utf8_piece(at, piece) : next_cp932_piece(at, piece)) {
        put_text(out, std::string_view(reinterpret_cast<const char*>(piece), n));
    }
}

constexpr std::string_view INPUT_IS_OUTPUT = "Input file is the output file";

// The heading. In the view the file line also names the encoding that the
// text column is read in, and the column heading is characters.
void write_heading(output_channel& out, bool view, const path_char* path,
                   const char* encoding = nullptr) {
    put_text(out, "\nFile: ");
    put_shown_path(out, view, path);
    if (encoding != nullptr) {
        put_text(out, "  [");
        put_text(out, encoding);
        put_text(out, "]");
    }
    put_text(out, "\n\n");
    put_text(out, view ? COLUMN_HEADING_TEXT : COLUMN_HEADING);
    put_text(out, "\n");
}

// The view's run: the heading names the encoding of the text column, the
// user's or the one found in the first block, which is then read before
// it; the user's needs no byte, and the heading goes out at once.
void view_file(text_input& in, output_channel& out, const output_mode& mode,
               const path_char* path) {
    input_cursor at;
    text_encoding encoding = text_encoding::cp932;
    if (mode.encoding == encoding_asked::unset) {
        encoding = detect_input_encoding(in, at);
    } else if (mode.encoding == encoding_asked::utf8) {
        encoding = text_encoding::utf8;
    }
    write_heading(out, true, path, encoding_name(encoding));
    // The first block, if in hand, is where the dump reads on from.
    dump_view(in, at, out, encoding, mode.colour);
}

// "Cannot open" or "Cannot read", the path and the reason, on a line.
void write_failure(output_channel& to, bool view, std::string_view what, const path_char* path,
                   std::string_view reason) {
    put_text(to, what);
    put_text(to, " \"");
    put_shown_path(to, view, path);
    put_text(to, "\": ");
    put_text(to, reason);
    put_text(to, "\n");
}

// A failure line of a run, on the channel given; "Argument Error!" ends
// its line only where more may follow (standard error).
void write_failure(output_channel& to, bool view, const run_outcome& outcome, bool line_end) {
    switch (outcome.said) {
    case failure_line::arguments:
        put_text(to, "Argument Error!");
        if (line_end) put_text(to, "\n");
        break;
    case failure_line::cannot_open:
        write_failure(to, view, "Cannot open", outcome.path, error_text(outcome.error));
        break;
    case failure_line::cannot_read:
        write_failure(to, view, "Cannot read", outcome.path, error_text(outcome.error));
        break;
    case failure_line::none:
        break;
    }
}

// The channel that a failure line goes to, and whether it shows the view;
// no channel for none.
struct message_channel {
    output_channel* to = nullptr;
    bool view = false;
};

message_channel channel_for(message_to where, output_channel& out, output_channel& err,
                            const output_modes& modes) {
    switch (where) {
    case message_to::standard_output:
        return {&out, modes.out.view};
    case message_to::standard_error:
        return {&err, modes.err.view};
    case message_to::nowhere:
        break;
    }
    return {};
}

// The variables that the run ignores, a line each on standard error, out
// before the dump so that a terminal shows them first.
void say_ignored(output_channel& err, const ignored_variables& ignored) {
    if (ignored.view) put_text(err, IGNORED_VIEW);
    if (ignored.colour) put_text(err, IGNORED_COLOUR);
    if (ignored.encoding) put_text(err, IGNORED_ENCODING);
    flush(err);
}

} // namespace

run_outcome run(output_channel& out, output_channel& err, const output_modes& modes, int argc,
                path_char** argv) {
    run_outcome outcome;
    if (argc != 2) {
        say_ignored(err, modes.ignored);
        outcome.status = EXIT_ARGUMENTS;
        outcome.said = failure_line::arguments;
        write_failure(out, modes.out.view, outcome, false);
        return outcome;
    }
    const path_char* path = argv[1];
    text_input in;
    if (int error = open(in, path); error != 0) {
        say_ignored(err, modes.ignored);
        outcome = {EXIT_FAILED, failure_line::cannot_open, path, error, false};
        write_failure(out, modes.out.view, outcome, true);
        return outcome;
    }
    // sjdump f >> f: nothing is read and nothing is written there, so that
    // the file keeps every byte it had; the line goes to standard error.
    // Standard error that is the input file must not gain a byte either.
    bool stderr_is_input = reads_its_own_output(read_output_facts(STDERR_FD, in.fd));
    if (!stderr_is_input) say_ignored(err, modes.ignored);
    if (reads_its_own_output(read_output_facts(STDOUT_FD, in.fd))) {
        message_facts facts;
        facts.output_is_input = true;
        facts.stderr_is_input = stderr_is_input;
        release(in);
        message_channel to = channel_for(where_a_message_goes(facts), out, err, modes);
        if (to.to != nullptr) write_failure(*to.to, to.view, "Cannot open", path, INPUT_IS_OUTPUT);
        outcome.status = EXIT_FAILED;
        outcome.stderr_is_input = facts.stderr_is_input;
        return outcome;
    }
    outcome = dump_file(in, out, modes.out, path);
    release(in);
    return outcome;
}

run_outcome dump_file(text_input& in, output_channel& out, const output_mode& mode,
                      const path_char* path) {
    run_outcome outcome;
    if (mode.view) {
        view_file(in, out, mode, path);
    } else {
        write_heading(out, false, path);
        dump_bytes(in, out);
    }
    outcome.status = in.read_failed || out.failed ? EXIT_FAILED : EXIT_DONE;
    // A dump cut short by a read error must not look complete; the reason
    // is the read's own, kept since (errno has moved on).
    if (in.read_failed) {
        outcome.said = failure_line::cannot_read;
        outcome.path = path;
        outcome.error = in.read_error;
        write_failure(out, mode.view, outcome, true);
    }
    // Out now, while the input is open: should the output fail, standard
    // error is checked against the input before anything goes there.
    flush(out);
    if (out.failed && in.fd >= 0) {
        outcome.stderr_is_input = reads_its_own_output(read_output_facts(STDERR_FD, in.fd));
    }
    return outcome;
}

int finish(output_channel& out, output_channel& err, const output_modes& modes,
           const run_outcome& outcome) {
    flush(out);
    int status = outcome.status;
    if (out.failed) {
        // Output that can't be written must not end the run in silence, nor
        // lose the reason of a failure that it was to carry.
        message_facts facts;
        facts.write_error = out.write_error;
        facts.stderr_is_input = outcome.stderr_is_input;
        message_channel to = channel_for(where_a_message_goes(facts), out, err, modes);
        if (to.to != nullptr) {
            write_failure(*to.to, to.view, outcome, true);
            put_text(*to.to, "Cannot write: ");
            put_text(*to.to, error_text(out.write_error));
            put_text(*to.to, "\n");
        }
        if (status == EXIT_DONE) status = EXIT_FAILED;
    }
    flush(err);
    return status;
}

} // namespace sjdump
