// The Linux program's start: its arguments are bytes, as the paths are.
#include "platform.hpp"

int main(int argc, char** argv) { return sjdump::run_program(argc, argv); }
