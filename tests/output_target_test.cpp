#include "output_target.hpp"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using sjdump::message_to;
using sjdump::object_kind;

// A dump is refused only into the very object it reads, and only where it
// would read its own output or overwrite its input: never into a terminal
// or /dev/null that is also the input.
TEST(output_target, a_dump_is_refused_only_into_its_own_file_pipe_or_block_device) {
    struct row {
        object_kind kind;
        bool is_input;
        bool refused;
    };
    const row rows[] = {
        {object_kind::file, true, true},           // sjdump f >> f, 1<>f, cmd's >>
        {object_kind::pipe, true, true},           // sjdump /dev/stdout | cat
        {object_kind::block_device, true, true},   // sjdump /dev/loop0 >> /dev/loop0
        {object_kind::char_device, true, false},   // sjdump /dev/stdin at a terminal
        {object_kind::other, true, false},         //
        {object_kind::file, false, false},         // sjdump f >> g
        {object_kind::pipe, false, false},         // sjdump f | less
        {object_kind::block_device, false, false}, //
        {object_kind::char_device, false, false},  // the console
    };
    for (const row& r : rows) {
        EXPECT_EQ(sjdump::reads_its_own_output({r.kind, r.is_input}), r.refused)
            << static_cast<int>(r.kind) << " " << r.is_input;
    }
}

TEST(output_target, a_message_goes_where_it_can_be_read_and_never_into_the_input) {
    struct row {
        bool output_is_input, stderr_is_input;
        int write_error;
        message_to to;
    };
    const row rows[] = {
        {false, false, 0, message_to::standard_output},     // ordinary failures
        {true, false, 0, message_to::standard_error},       // sjdump f >> f
        {true, true, 0, message_to::nowhere},               // sjdump f >> f 2>&1
        {false, false, ENOSPC, message_to::standard_error}, // > /dev/full
        {false, false, EBADF, message_to::standard_error},  // >&-
        {false, false, EIO, message_to::standard_error},    //
        {false, false, EPIPE, message_to::nowhere},         // sjdump big | head
        {false, true, ENOSPC, message_to::nowhere},         //
    };
    for (const row& r : rows) {
        sjdump::message_facts facts;
        facts.output_is_input = r.output_is_input;
        facts.stderr_is_input = r.stderr_is_input;
        facts.write_error = r.write_error;
        EXPECT_EQ(sjdump::where_a_message_goes(facts), r.to)
            << r.output_is_input << r.stderr_is_input << " " << r.write_error;
    }
}

} // namespace
