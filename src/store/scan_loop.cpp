#include "store/port_store.h"

#include "async/background.h"
#include "async/sleep.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace quaymark {

namespace {
constexpr size_t kCPUHistoryLength = 40;
}

Task<void> PortStore::scanLoop(std::shared_ptr<PortStore> store) {
    while (true) {
        bool cancelled = co_await isCancelled();
        if (cancelled) co_return;
        co_await store->refresh();
        // Faster while something on screen shows ports.
        auto pause = (store->isMenuOpen.get() || store->isWindowVisible.get()) ? 2s : 5s;
        co_await sleepFor(pause); // a cancelled sleep ends the loop at the check above
    }
}

Task<void> PortStore::refresh() {
    auto scanner = services_.scanner;
    auto read = restartReader();
    // What runs is read as a stack saved from it would hold it once the login shell's environment
    // is known: what was read before is read again then.
    std::map<int32_t, std::optional<Date>> known;
    for (const auto& [pid, lines] : runningLines_)
        if (lines.withLogin) known.emplace(pid, lines.startedAt);
    // Named, not a temporary inside the co_await: g++ 12 destroys such captures twice.
    auto scanning = background([scanner, read, known = std::move(known), login = loginEnvironment_] {
        PortScanner::ScanResult result = scanner();
        RunningLinesMap lines = result.failure
                                    ? RunningLinesMap{}
                                    : readRunningLines(result.ports, known, read, login->getUnlessReading());
        return std::make_pair(std::move(result), std::move(lines));
    });
    auto [fresh, lines] = co_await scanning;
    // What the scan changes (ports, CPU history, activity, ...) reaches the views as one change.
    // Nothing below waits, so the batch closes before this coroutine next suspends.
    const ChangeBatch batch;
    // Refreshes are not serialised: this one diffs against whatever is in place now. A scan that
    // could not list the listeners is no news: every port stays as it was, nothing stops or starts.
    if (!fresh.failure) {
        applyScan(std::move(fresh.ports));
        keepRunningLines(std::move(lines));
    }
    // An empty list would read as "nothing runs"; say once why it is empty instead.
    if (!scanProblemShown && services_.scanProblem) {
        if (auto problem = services_.scanProblem()) {
            error = std::move(problem);
            scanProblemShown = true;
        }
    }
    // The health pass goes on beside the loop: a port that never answers costs the scans nothing.
    if ((isMenuOpen.get() || isWindowVisible.get()) && !healthPassRunning_) {
        healthPassRunning_ = true;
        start(healthPassBeside());
    }
    if (isWindowVisible.get()) refreshPreviews();
}

void PortStore::applyScan(std::vector<ListeningPort> fresh) {
    assertMainThread();
    // The old list is moved out, not copied; a scan that found the same list has nothing to diff.
    const std::vector<ListeningPort> old = ports.exchange(std::move(fresh));
    const bool changed = !(old == ports.get());
    sampleCPU();
    scans = scanCount;
    std::set<int64_t> listening;
    for (const auto& p : ports.get())
        listening.insert(p.port);
    auto down = downWatchedPorts.get();
    std::erase_if(down, [&](int64_t port) { return listening.count(port) > 0; });
    downWatchedPorts = std::move(down); // tells only when a port listens again
    // Back: its stop is no news, and once the operation ended, its quiet time too, so a later
    // stop is told at once.
    for (auto quiet = quietStops_.begin(); quiet != quietStops_.end();) {
        if (!listening.count(quiet->first)) {
            ++quiet;
            continue;
        }
        quiet->second.kept.reset();
        quiet = quiet->second.operations == 0 ? quietStops_.erase(quiet) : std::next(quiet);
    }
    if (hasScanned && changed) {
        recordEvents(old);
        notifyStoppedWatchedPorts(old);
    }
    learnWatchedCommands(); // after the notices, which read what it drops
    hasScanned = true;
}

void PortStore::sampleCPU() {
    // A sorted array, not a set: hundreds of processes make a node each in a set, every scan.
    std::vector<int32_t> pids;
    pids.reserve(ports.get().size());
    for (const auto& p : ports.get())
        pids.push_back(p.pid);
    std::sort(pids.begin(), pids.end());
    pids.erase(std::unique(pids.begin(), pids.end()), pids.end());
    const auto listed = [&](int32_t pid) { return std::binary_search(pids.begin(), pids.end(), pid); };

    // This scan's samples, one per process.
    std::vector<std::pair<int32_t, double>> taken;
    for (const auto& p : ports.get()) {
        if (!p.cpu) continue;
        auto sampled = lastSampled.find(p.pid);
        if (sampled != lastSampled.end() && sampled->second == scanCount) continue;
        lastSampled[p.pid] = scanCount;
        taken.emplace_back(p.pid, *p.cpu);
    }
    // Changed in place and only when it changes: one announcement per scan, none when nothing
    // changed, without copying every process's history to compare it.
    const auto& before = cpuHistory.get();
    const auto isGone = [&](const auto& entry) { return !listed(entry.first); };
    bool changed = std::any_of(before.begin(), before.end(), isGone);
    for (size_t i = 0; !changed && i < taken.size(); ++i) {
        const auto found = before.find(taken[i].first);
        // A full history of that very value reads the same after one more.
        changed = found == before.end() || found->second.size() < kCPUHistoryLength ||
                  std::any_of(found->second.begin(), found->second.end(),
                              [&](double sample) { return sample != taken[i].second; });
    }
    if (changed)
        change(cpuHistory, [&](auto& history) {
            std::erase_if(history, isGone);
            for (const auto& [pid, cpu] : taken) {
                auto& samples = history[pid];
                samples.push_back(cpu);
                if (samples.size() > kCPUHistoryLength)
                    samples.erase(samples.begin(), samples.end() - kCPUHistoryLength);
            }
        });

    std::erase_if(lastSampled, isGone);
    ++scanCount;
}

std::vector<ListeningPort> PortStore::visiblePorts() const {
    bool all = showAll.get();
    const auto& current = ports.get();
    if (all) return current;
    std::vector<ListeningPort> out;
    for (const auto& p : current)
        if (factsOf(p).relevant) out.push_back(p);
    return out;
}

const PortStore::RecordFacts& PortStore::factsOf(const ListeningPort& port) const {
    const auto found = facts_.find(port.id());
    if (found != facts_.end() && found->second.record == port) return found->second;
    // Ids that went are dropped now and then, all at once.
    if (found == facts_.end() && facts_.size() > 2 * ports.get().size() + 64) facts_.clear();
    RecordFacts& facts = facts_[port.id()];
    facts = {port, port.isRelevant(), port.isDevServer()};
    return facts;
}

const std::vector<const ListeningPort*>& PortStore::visiblePortsInPlace() const {
    // An equal scan tells nobody but still brings the records in a vector of its own.
    const auto& current = ports.get();
    if (visible_ && visibleIn_ == current.data()) return *visible_;
    const bool all = showAll.get();
    std::vector<const ListeningPort*> out;
    for (const auto& p : current)
        if (all || factsOf(p).relevant) out.push_back(&p);
    visibleIn_ = current.data();
    return visible_.emplace(std::move(out));
}

} // namespace quaymark
