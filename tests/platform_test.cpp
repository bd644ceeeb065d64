#include "platform.hpp"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Windows says "Permission denied" for a directory opened as a file; the
// path's attributes tell a directory from a file that may not be read.
TEST(platform, a_refused_open_is_a_directory_only_when_the_attributes_say_so) {
    constexpr std::uint32_t READ_ONLY = 0x01, ARCHIVE = 0x20;
    struct row {
        int error;
        std::uint32_t attributes;
        int shown;
    };
    const row rows[] = {
        {EACCES, sjdump::DIRECTORY_ATTRIBUTE, EISDIR},
        {EACCES, sjdump::DIRECTORY_ATTRIBUTE | READ_ONLY, EISDIR},
        {EACCES, ARCHIVE, EACCES},               // a file that may not be read
        {EACCES, sjdump::NO_ATTRIBUTES, EACCES}, // in a folder that may not be read
        {ENOENT, sjdump::DIRECTORY_ATTRIBUTE, ENOENT},
        {EINVAL, sjdump::NO_ATTRIBUTES, EINVAL},
    };
    for (const row& r : rows) {
        EXPECT_EQ(sjdump::refused_open_error(r.error, r.attributes), r.shown)
            << r.error << " " << r.attributes;
    }
}

} // namespace
