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
        bool output_is_input, error_is_input;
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
        facts.error_is_input = r.error_is_input;
        facts.write_error = r.write_error;
        EXPECT_EQ(sjdump::where_a_message_goes(facts), r.to)
            << r.output_is_input << r.error_is_input << " " << r.write_error;
    }
}

// Two handles name one Windows file when both are known, on one volume
// whose serial is not 0, with all 128 bits of the id equal; where that
// proves nothing, only a lock that one handle keeps from the other does.
TEST(output_target, one_windows_file_needs_a_known_volume_and_the_whole_id_or_a_lock) {
    using sjdump::sameness;
    sjdump::file_identity a;
    a.known = true;
    a.volume = 0x1234ABCD;
    a.id = {7, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0};
    auto changed = [&](auto change) {
        sjdump::file_identity b = a;
        change(b);
        return b;
    };
    const sjdump::file_identity zero = changed([](auto& b) { b.volume = 0; });
    const sjdump::file_identity unknown = changed([](auto& b) { b.known = false; });
    struct row {
        const char* what;
        sjdump::file_identity a, b;
        sameness by_identity;
    };
    const row rows[] = {
        {"one file", a, a, sameness::same},
        {"another volume", a, changed([](auto& b) { b.volume = 0x1234ABCE; }), sameness::different},
        {"the index's low half", a, changed([](auto& b) { b.id[0] = 8; }), sameness::different},
        {"the index's high half", a, changed([](auto& b) { b.id[4] = 1; }), sameness::different},
        {"a ReFS id's high 64 bits", a, changed([](auto& b) { b.id[8] = 10; }),
         sameness::different},
        // Wine: a file system without a drive letter, and a Unix shell's
        // redirection, have serial 0.
        {"serial 0 on both", zero, zero, sameness::unproved},
        {"serial 0 on one", zero, a, sameness::unproved},
        {"serial 0 and another id", zero, changed([](auto& b) { b.id[0] = 8; }),
         sameness::different},
        {"unknown", unknown, a, sameness::unproved},
    };
    for (const row& r : rows) {
        EXPECT_EQ(sjdump::compare_identities(r.a, r.b), r.by_identity) << r.what;
        EXPECT_EQ(sjdump::compare_identities(r.b, r.a), r.by_identity) << r.what;
    }
    // The older call's index, both halves in place.
    sjdump::file_identity old = sjdump::identity_from_index(0x1234ABCD, 0x00000001, 0x00000007);
    EXPECT_EQ(old.id[0], 7);
    EXPECT_EQ(old.id[4], 1);
    EXPECT_EQ(sjdump::compare_identities(old, sjdump::identity_from_index(0x1234ABCD, 1, 8)),
              sameness::different)
        << "the low half tells two files apart";
    EXPECT_EQ(sjdump::compare_identities(old, sjdump::identity_from_index(0x1234ABCD, 2, 7)),
              sameness::different)
        << "the high half tells two files apart";
    EXPECT_EQ(sjdump::compare_identities(old, sjdump::identity_from_index(0x1234ABCD, 1, 7)),
              sameness::same);

    EXPECT_TRUE(sjdump::one_file(sameness::same, false));
    EXPECT_TRUE(sjdump::one_file(sameness::unproved, true)) << "the lock tells";
    EXPECT_FALSE(sjdump::one_file(sameness::unproved, false)) << "no proof: dumped";
    EXPECT_FALSE(sjdump::one_file(sameness::different, true)) << "the ids tell";
}

} // namespace

// Only a lock that the other handle holds tells one file: a console, NUL or
// a pipe refuses every lock, and is not the output for that.
TEST(output_target, only_a_lock_violation_shows_one_file) {
    struct row {
        std::uint32_t error;
        bool kept_out;
    };
    const row rows[] = {
        {33, true},  // ERROR_LOCK_VIOLATION
        {1, false},  // ERROR_INVALID_FUNCTION: a console, NUL
        {6, false},  // ERROR_INVALID_HANDLE
        {5, false},  // ERROR_ACCESS_DENIED
        {50, false}, // ERROR_NOT_SUPPORTED
        {0, false},
    };
    for (const row& r : rows) EXPECT_EQ(sjdump::kept_out_by_lock(r.error), r.kept_out) << r.error;
}
