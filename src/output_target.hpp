// What standard output is, whether a dump may go there, and where a failure
// line goes. platform gathers the facts; these small functions decide, so
// that one table covers every case on both programs.
#pragma once

#include <array>
#include <cerrno>
#include <cstddef>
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
    bool error_is_input = false;  // standard error is the input file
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
    return facts.error_is_input ? message_to::nowhere : message_to::standard_error;
}

// Who a Windows file is: its volume's serial number and its id on the
// volume (128 bits on ReFS; NTFS's 64-bit index fills the low half).
struct file_identity {
    bool known = false;
    std::uint64_t volume = 0;
    std::array<unsigned char, 16> id{};
};

// The identity that the older call gives: a 32-bit serial and a 64-bit
// index in two halves, put where NTFS puts its index in a 128-bit id.
inline file_identity identity_from_index(std::uint32_t volume, std::uint32_t index_high,
                                         std::uint32_t index_low) {
    file_identity who;
    who.known = true;
    who.volume = volume;
    std::uint64_t index = (std::uint64_t{index_high} << 32) | index_low;
    for (std::size_t i = 0; i < 8; ++i) who.id[i] = static_cast<unsigned char>(index >> (8 * i));
    return who;
}

enum class sameness : std::uint8_t { same, different, unproved };

// What two identities tell: one file when both are known with the same
// volume and all 128 bits of the id; two when the ids differ. The same id
// with a serial of 0 proves nothing (Wine gives 0 to every file system
// without a drive letter, and two of those may hold the same id), and
// neither does an identity that Windows would not tell.
inline sameness compare_identities(const file_identity& a, const file_identity& b) {
    if (!a.known || !b.known) return sameness::unproved;
    if (a.id != b.id) return sameness::different;
    if (a.volume == 0 || b.volume == 0) return sameness::unproved;
    return a.volume == b.volume ? sameness::same : sameness::different;
}

// Where the identities prove nothing, a lock is asked: Windows keeps
// byte-range locks per file, so a lock taken through one handle keeps the
// other out only when both are one file. Without proof a dump goes ahead:
// two different files must always be dumped.
inline bool one_file(sameness by_identity, bool locks_collide) {
    return by_identity == sameness::same || (by_identity == sameness::unproved && locks_collide);
}

// Whether the second lock failed because the first holds the byte. Any
// other failure (a console, NUL or a pipe takes no lock at all) says
// nothing of sameness: sjdump CONIN$ >> out.txt is a dump.
inline constexpr std::uint32_t LOCK_VIOLATION = 33; // ERROR_LOCK_VIOLATION
inline bool kept_out_by_lock(std::uint32_t lock_error) { return lock_error == LOCK_VIOLATION; }

} // namespace sjdump
