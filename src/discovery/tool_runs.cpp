#include "discovery/tool_runs.h"

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <set>

namespace quaymark::ToolRuns {

namespace {

struct Registry {
    std::mutex mutex;
    std::condition_variable emptied;
    std::set<pid_t> groups;
    bool abandoned = false;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

// Under the lock: a group is signalled only while its leader is not yet collected.
void signalAll(const std::set<pid_t>& groups, int sig) {
    for (pid_t group : groups) {
        if (group <= 1) continue;
        ::kill(-group, sig);
        if (sig == SIGTERM) ::kill(-group, SIGCONT); // a stopped process acts on SIGTERM only once continued
    }
}

} // namespace

bool add(pid_t group) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    if (r.abandoned) return false;
    r.groups.insert(group);
    return true;
}

void remove(pid_t group) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    if (r.groups.erase(group) && r.groups.empty()) r.emptied.notify_all();
}

bool abandoned() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.abandoned;
}

void abandonAll(std::chrono::milliseconds grace) {
    auto& r = registry();
    std::unique_lock lock(r.mutex);
    r.abandoned = true;
    signalAll(r.groups, SIGTERM);
    if (!r.emptied.wait_for(lock, grace, [&r] { return r.groups.empty(); })) signalAll(r.groups, SIGKILL);
}

} // namespace quaymark::ToolRuns
