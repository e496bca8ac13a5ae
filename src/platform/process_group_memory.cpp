#include "platform/process_group_memory.h"

#include "os/proc_root.h"
#include "os/proc_stat.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <unistd.h>

namespace quaymark {

namespace {

// The process group from the text of /proc/<pid>/stat: "pid (comm) state ppid pgrp ...".
bool inGroup(std::string_view stat, pid_t group) {
    const auto close = stat.rfind(')');
    if (close == std::string_view::npos) return false;
    std::string_view rest = stat.substr(close + 1);
    for (int field = 0; field < 3; ++field) {
        const auto start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos) return false;
        rest.remove_prefix(start);
        const auto end = rest.find(' ');
        if (field == 2) {
            pid_t pgrp = 0;
            const auto word = rest.substr(0, end);
            const auto [at, error] = std::from_chars(word.data(), word.data() + word.size(), pgrp);
            return error == std::errc() && at == word.data() + word.size() && pgrp == group;
        }
        if (end == std::string_view::npos) return false;
        rest.remove_prefix(end);
    }
    return false;
}

// The resident bytes of a process still in the group, else none (gone, or its number reused).
std::optional<uint64_t> memberResidentBytes(int32_t pid, pid_t group) {
    static const uint64_t pageSize = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    const auto stat = readProcFile(pid, "stat");
    if (!stat || !inGroup(*stat, group)) return std::nullopt;
    const auto parsed = parseProcStat(*stat);
    return parsed && parsed->rssPages > 0 ? static_cast<uint64_t>(parsed->rssPages) * pageSize : 0;
}

} // namespace

GroupMemoryWatch::GroupMemoryWatch(pid_t group, int walkEvery)
    : group_(group), walkEvery_(std::max(1, walkEvery)) {}

uint64_t GroupMemoryWatch::residentBytes() {
    if (group_ <= 0) return 0;
    if (looks_++ % walkEvery_ == 0) members_ = procPids();
    uint64_t total = 0;
    std::erase_if(members_, [&](int32_t pid) {
        const auto bytes = memberResidentBytes(pid, group_);
        total += bytes.value_or(0);
        return !bytes;
    });
    return total;
}

} // namespace quaymark
