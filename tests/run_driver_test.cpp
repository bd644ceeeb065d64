#include "run_driver.hpp"

#include <gtest/gtest.h>

#include <string>

#include "memory_source.hpp"

namespace {

using namespace std::string_literals;

struct dumped {
    std::string out;
    int status;
};

dumped dump_script(memory_source& src) {
    std::string sink;
    sjdump::output_channel out = sjdump::memory_channel(sink);
    sjdump::text_input in;
    open_source(in, src.source());
    int status = dump_input(in, out);
    flush(out);
    return {sink, status};
}

TEST(dump_input, a_read_error_keeps_what_was_read_and_fails_the_run) {
    memory_source src{{"AB\r\nxy"s, "z"s}, true};
    dumped d = dump_script(src);
    EXPECT_EQ(d.out, " 41 42 0A" + std::string(29, ' ') + "AB\r\n" + //
                         " 78 79 7A" + std::string(28, ' ') + "xyz\r\n");
    EXPECT_EQ(d.status, sjdump::EXIT_FAILED);
}

TEST(dump_input, the_end_of_the_file_is_success) {
    memory_source src{{"AB\r\nxy"s, "z"s}, false};
    EXPECT_EQ(dump_script(src).status, sjdump::EXIT_DONE);
}

} // namespace
