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

// A Windows console shows the view's colours as its own attributes: red or
// cyan on the console's background, then the console's own again.
TEST(platform, the_view_colours_a_console_by_its_own_attributes) {
    struct row {
        std::uint16_t own;
        unsigned char code;
        std::uint16_t shown;
    };
    const row rows[] = {
        {0x07, '1', 0x0C}, {0x07, '6', 0x03}, {0x07, '9', 0x07}, // grey on black
        {0xF0, '1', 0xFC}, {0xF0, '6', 0xF3}, {0xF0, '9', 0xF0}, // black on white
        {0x1E, '1', 0x1C}, {0x1E, '9', 0x1E},                    // yellow on blue
    };
    for (const row& r : rows) {
        EXPECT_EQ(sjdump::console_attributes(r.own, r.code), r.shown) << r.own << r.code;
    }
}

} // namespace
