#include "store/port_store.h"

#include <chrono>

using namespace std::chrono_literals;

namespace quaymark {

namespace {
// How long after a restart its server has to take its port before the stop is told: a dev server
// that builds first takes a while.
constexpr auto kQuietAfterStart = 30s;
} // namespace

std::set<int64_t> PortStore::portsOf(const std::set<int32_t>& pids, std::optional<int64_t> also) const {
    std::set<int64_t> numbers;
    if (also) numbers.insert(*also);
    for (const auto& p : ports.get())
        if (pids.count(p.pid) || (p.workerPID && pids.count(*p.workerPID))) numbers.insert(p.port);
    return numbers;
}

void PortStore::holdQuiet(const std::set<int64_t>& numbers, std::set<int64_t>& held) {
    assertMainThread();
    for (const int64_t number : numbers)
        if (held.insert(number).second) ++quietStops_[number].operations;
}

void PortStore::releaseQuiet(const std::set<int64_t>& held) {
    assertMainThread();
    if (held.empty()) return;
    const uint64_t release = ++releases_;
    for (const int64_t number : held)
        if (const auto quiet = quietStops_.find(number); quiet != quietStops_.end()) {
            --quiet->second.operations;
            quiet->second.release = release;
        }
    std::weak_ptr<PortStore> weak = weak_from_this();
    executor().postAfter(kQuietAfterStart, [weak, held, release] {
        auto store = weak.lock();
        if (!store) return;
        for (const int64_t number : held) {
            const auto quiet = store->quietStops_.find(number);
            // Another operation holds it now, or released it later: that one decides.
            if (quiet == store->quietStops_.end() || quiet->second.operations > 0 ||
                quiet->second.release != release)
                continue;
            std::optional<StopNotice> kept = std::move(quiet->second.kept);
            store->quietStops_.erase(quiet);
            if (!kept || !store->watchedPorts.get().count(number)) continue;
            store->downWatchedPorts.mutate([&](auto& down) { down.insert(number); });
            store->postNotification(std::move(kept->title), std::move(kept->body), std::move(kept->category),
                                    std::move(kept->payload));
        }
    });
}

} // namespace quaymark
