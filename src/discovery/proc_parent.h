#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quaymark {

// The parent PID from the text of /proc/<pid>/stat ("pid (comm) state ppid ..."; comm may hold
// spaces and parentheses).
std::optional<int32_t> parseParentPid(std::string_view statText);

// The parent PID of a running process, read from /proc; none when it is gone.
std::optional<int32_t> parentPidFromProc(int32_t pid);

} // namespace quaymark
