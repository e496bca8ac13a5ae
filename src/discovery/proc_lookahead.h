#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// What the scan reads from /proc ahead of its ps runs, to start a run early or to leave out one
// whose answer could not change the result.
namespace quaymark {

// The parent PID from the text of /proc/<pid>/stat ("pid (comm) state ppid ..."; comm may hold
// spaces and parentheses).
std::optional<int32_t> parseParentPid(std::string_view statText);

// The parent PID of a running process, read from /proc; none when it is gone.
std::optional<int32_t> parentPidFromProc(int32_t pid);

// False only when the process surely does not run "... artisan serve": its command line can be
// read and does not hold "artisan".
bool mayRunArtisanServe(int32_t pid);

} // namespace quaymark
