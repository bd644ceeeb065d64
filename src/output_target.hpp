// What standard output is, whether a dump may go there, and where a failure
// line goes. platform gathers the facts; these small functions decide, so
// that one table covers every case on both programs.
#pragma once

#include <cerrno>
#include <cstdint>

namespace sjdump {

// The kind of object that standard output writes to.
enum class object_kind : std::uint8_t { file, pipe, block_device, char_device, other };

struct output_facts {
    object_kind kind = object_kind::other;
    bool is_input = false; // the very object that the input reads
};

// A dump into the object it reads would read its own output for ever (a
// file, a pipe) or overwrite what it has still to read (a device). A
// character device that is both, a terminal or /dev/null, reads what the
// user types or nothing: that dump is an ordinary one.
inline bool reads_its_own_output(const output_facts& facts) {
    return facts.is_input && (facts.kind == object_kind::file || facts.kind == object_kind::pipe ||
                              facts.kind == object_kind::block_device);
}

enum class message_to : std::uint8_t { standard_output, standard_error, nowhere };

struct message_facts {
    bool output_is_input = false; // standard output is the input, and refused
    bool stderr_is_input = false; // standard error is the input file
    int write_error = 0;          // why writing to standard output failed; 0: it works
};

// A failure line goes to standard output, where the console shows it with
// the rest. Standard output that is the input must not gain a byte (it is
// the user's file), and output that failed can't carry a line: then the
// line goes to standard error, unless that is the user's file too, whatever
// the line says. A reader that went away ended the run on purpose (sjdump
// big | head): nothing is said.
inline message_to where_a_message_goes(const message_facts& facts) {
    if (facts.write_error == EPIPE) return message_to::nowhere;
    if (!facts.output_is_input && facts.write_error == 0) return message_to::standard_output;
    return facts.stderr_is_input ? message_to::nowhere : message_to::standard_error;
}

} // namespace sjdump
