#include "run_driver.hpp"

#include <cstring>
#include <string_view>

#include "dump_line.hpp"
#include "shown_path.hpp"
#include "text_view.hpp"
#include "view_line.hpp"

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
void put_shown_path(output_channel& out, const path_char* path) {
    shown_path at = start_shown_path(path);
    unsigned char piece[SHOWN_PIECE_ROOM];
    while (std::size_t n = out.as_text ? next_text_piece(at, piece) : next_shown_piece(at, piece)) {
        put_text(out, std::string_view(reinterpret_cast<const char*>(piece), n));
    }
}

constexpr std::string_view INPUT_IS_OUTPUT = "Input file is the output file";

// The heading. In the view the file line also names the encoding that the
// text column is read in, and the column heading is characters.
void write_heading(output_channel& out, const path_char* path, const char* encoding = nullptr) {
    put_text(out, "\nFile: ");
    put_shown_path(out, path);
    if (encoding != nullptr) {
        put_text(out, "  [");
        put_text(out, encoding);
        put_text(out, "]");
    }
    put_text(out, "\n\n");
    put_text(out, out.as_text ? COLUMN_HEADING_TEXT : COLUMN_HEADING);
    put_text(out, "\n");
}

// How far a file whose start is ASCII alone is read on for bytes beyond
// ASCII, before the dump, to tell its encoding.
constexpr std::size_t READ_ON_LIMIT = std::size_t{16} * 1024 * 1024;

// The encoding of the input, from its first block, the first one whole
// (a pipe is waited for). A regular file whose first block is ASCII alone
// is read on to its first bytes beyond ASCII, which are read as a block
// of their own, then read again from its start; a pipe's or a longer
// file's ASCII is code page 932. Returns the first block to dump.
text_encoding detect_input_encoding(text_input& in, input_cursor& at) {
    at = fill(in);
    auto len = static_cast<std::size_t>(at.end - at.next);
    if (ascii_prefix(at.next, len) < len || in.ended || !can_rewind(in)) {
        return detect_encoding(at.next, len);
    }
    text_encoding encoding = text_encoding::cp932;
    for (std::size_t read = len; read < READ_ON_LIMIT && !in.ended; read += len) {
        input_cursor more = fill(in);
        len = static_cast<std::size_t>(more.end - more.next);
        std::size_t ascii = ascii_prefix(more.next, len);
        if (ascii < len) {
            std::memmove(in.block.data(), more.next + ascii, len - ascii);
            more = fill(in, len - ascii);
            encoding = detect_encoding(more.next, static_cast<std::size_t>(more.end - more.next));
            break;
        }
    }
    // A read error on the way is met again, and said, by the dump.
    at = rewind(in) ? fill(in) : input_cursor{};
    return encoding;
}

// The view's dump: the first block is read before the heading, which names
// the encoding of the text column: the user's, or the one found there.
int dump_input_as_text(text_input& in, output_channel& out, const path_char* path) {
    input_cursor at;
    text_encoding encoding = text_encoding::cp932;
    if (out.encoding == encoding_asked::unset) {
        encoding = detect_input_encoding(in, at);
    } else {
        at = refill(in);
        if (out.encoding == encoding_asked::utf8) encoding = text_encoding::utf8;
    }
    write_heading(out, path, encoding_name(encoding));
    // The first block is already in hand: the dump reads on from it.
    text_column column;
    column.encoding = encoding;
    column.colour = out.colour;
    dump_view_lines(in, at, out, column);
    return in.read_failed || out.failed ? EXIT_FAILED : EXIT_DONE;
}

// "Cannot open" or "Cannot read", the path and the reason, on a line.
void write_failure(output_channel& to, std::string_view what, const path_char* path,
                   std::string_view reason) {
    put_text(to, what);
    put_text(to, " \"");
    put_shown_path(to, path);
    put_text(to, "\": ");
    put_text(to, reason);
    put_text(to, "\n");
}

// A failure line of a run, on the channel given; "Argument Error!" ends
// its line only where more may follow (standard error).
void write_failure(output_channel& to, const run_outcome& outcome, bool line_end) {
    switch (outcome.said) {
    case failure_line::arguments:
        put_text(to, "Argument Error!");
        if (line_end) put_text(to, "\n");
        break;
    case failure_line::cannot_open:
        write_failure(to, "Cannot open", outcome.path, error_text(outcome.error));
        break;
    case failure_line::cannot_read:
        write_failure(to, "Cannot read", outcome.path, error_text(outcome.error));
        break;
    case failure_line::none:
        break;
    }
}

// The channel that a failure line goes to, or null for none.
output_channel* channel_for(message_to where, output_channel& out, output_channel& err) {
    switch (where) {
    case message_to::standard_output:
        return &out;
    case message_to::standard_error:
        return &err;
    case message_to::nowhere:
        break;
    }
    return nullptr;
}

} // namespace

run_outcome run(output_channel& out, output_channel& err, int argc, path_char** argv) {
    run_outcome outcome;
    if (argc != 2) {
        outcome.status = EXIT_ARGUMENTS;
        outcome.said = failure_line::arguments;
        write_failure(out, outcome, false);
        return outcome;
    }
    const path_char* path = argv[1];
    text_input in;
    if (int error = open(in, path); error != 0) {
        outcome = {EXIT_FAILED, failure_line::cannot_open, path, error, false};
        write_failure(out, outcome, true);
        return outcome;
    }
    // sjdump f >> f: nothing is read and nothing is written there, so that
    // the file keeps every byte it had; the line goes to standard error.
    if (reads_its_own_output(read_output_facts(STDOUT_FD, in.fd))) {
        message_facts facts;
        facts.output_is_input = true;
        facts.error_is_input = reads_its_own_output(read_output_facts(STDERR_FD, in.fd));
        release(in);
        if (output_channel* to = channel_for(where_a_message_goes(facts), out, err)) {
            write_failure(*to, "Cannot open", path, INPUT_IS_OUTPUT);
        }
        outcome.status = EXIT_FAILED;
        outcome.error_is_input = facts.error_is_input;
        return outcome;
    }
    outcome = dump_file(in, out, path);
    release(in);
    return outcome;
}

run_outcome dump_file(text_input& in, output_channel& out, const path_char* path) {
    run_outcome outcome;
    if (out.as_text) {
        outcome.status = dump_input_as_text(in, out, path);
    } else {
        write_heading(out, path);
        outcome.status = dump_input(in, out);
    }
    // A dump cut short by a read error must not look complete; the reason
    // is the read's own, kept since (errno has moved on).
    if (in.read_failed) {
        outcome.said = failure_line::cannot_read;
        outcome.path = path;
        outcome.error = in.read_error;
        write_failure(out, outcome, true);
    }
    // Out now, while the input is open: should the output fail, standard
    // error is checked against the input before anything goes there.
    flush(out);
    if (out.failed && in.fd >= 0) {
        outcome.error_is_input = reads_its_own_output(read_output_facts(STDERR_FD, in.fd));
    }
    return outcome;
}

namespace {

// Before a slow input's read waits, the lines so far go out.
void send_lines(void* context) {
    auto& out = *static_cast<output_channel*>(context);
    send(out, out.used);
}

} // namespace

int dump_input(text_input& in, output_channel& out) {
    // The loop's state lives in these locals, for the compiler to keep in
    // registers (see input_cursor and dump_line).
    input_cursor at;
    dump_line line;
    in.waiting = before_wait{send_lines, &out};
    // A failed write ends the run at once: nothing more is read, as nobody
    // reads the rest.
    bool writable = open_line(line, out);
    int c = 0;
    while (writable && (c = next_byte(in, at)) != END_OF_INPUT) {
        writable = dump_byte(line, out, static_cast<unsigned char>(c));
    }
    if (writable) end_dump(line, out);
    return in.read_failed || out.failed ? EXIT_FAILED : EXIT_DONE;
}

int finish(output_channel& out, output_channel& err, const run_outcome& outcome) {
    flush(out);
    int status = outcome.status;
    if (out.failed) {
        // Output that can't be written must not end the run in silence, nor
        // lose the reason of a failure that it was to carry.
        message_facts facts;
        facts.write_error = out.write_error;
        facts.error_is_input = outcome.error_is_input;
        if (output_channel* to = channel_for(where_a_message_goes(facts), out, err)) {
            write_failure(*to, outcome, true);
            put_text(*to, "Cannot write: ");
            put_text(*to, error_text(out.write_error));
            put_text(*to, "\n");
        }
        if (status == EXIT_DONE) status = EXIT_FAILED;
    }
    flush(err);
    return status;
}

} // namespace sjdump
