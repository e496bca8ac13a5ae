#pragma once

#include <spawn.h>
#include <string>
#include <vector>

namespace quaymark::test {

struct ProgramResult {
    std::string out;
    std::string err;
    int exitStatus = -1; // -1 when it did not exit normally
};

// Starts `path` with `arguments` (argv[0] is the path), the file actions and the attributes;
// -1 when it cannot start.
pid_t spawnProgram(const std::string& path, const std::vector<std::string>& arguments,
                   const posix_spawn_file_actions_t* actions, const posix_spawnattr_t* attributes = nullptr);

// Runs a program to its end with standard input from /dev/null and captures both output streams.
ProgramResult runProgram(const std::string& path, const std::vector<std::string>& arguments);

} // namespace quaymark::test
