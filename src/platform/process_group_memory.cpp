#include "platform/process_group_memory.h"

#include "os/proc_root.h"
#include "os/proc_stat.h"

#include <charconv>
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

} // namespace

uint64_t groupResidentBytes(pid_t group) {
    if (group <= 0) return 0;
    static const uint64_t pageSize = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    uint64_t total = 0;
    for (const int32_t pid : procPids()) {
        const auto stat = readProcFile(pid, "stat");
        if (!stat || !inGroup(*stat, group)) continue;
        const auto parsed = parseProcStat(*stat);
        if (parsed && parsed->rssPages > 0) total += static_cast<uint64_t>(parsed->rssPages) * pageSize;
    }
    return total;
}

} // namespace quaymark
