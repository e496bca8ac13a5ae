#pragma once

#include <cstdint>
#include <string>

namespace quaymark::test {

// A /proc/<pid>/stat line with the fields the readers use.
inline std::string statLine(int32_t pid, const std::string& comm, int32_t ppid, uint64_t utime = 0,
                            uint64_t stime = 0, uint64_t start = 0, int64_t rss = 0) {
    return std::to_string(pid) + " (" + comm + ") S " + std::to_string(ppid) +
           " 1 1 0 -1 4194560 100 0 0 0 " + std::to_string(utime) + " " + std::to_string(stime) +
           " 0 0 20 0 1 0 " + std::to_string(start) + " 1000 " + std::to_string(rss) +
           " 18446744073709551615\n";
}

} // namespace quaymark::test
