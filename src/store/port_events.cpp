#include "discovery/report_name.h"
#include "store/port_store.h"
#include "store/stored_lists.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <utility>
#include <vector>

namespace quaymark {

namespace {
constexpr auto kMergeWindow = std::chrono::seconds(60);

// The same port across scans: command name and port, whatever the pid.
std::string scanKey(const ListeningPort& p) {
    return p.command + ":" + std::to_string(p.port);
}

std::map<std::string, const ListeningPort*> relevantByKey(const std::vector<const ListeningPort*>& ports) {
    std::map<std::string, const ListeningPort*> out;
    for (const ListeningPort* p : ports)
        if (p->isRelevant()) out.try_emplace(scanKey(*p), p); // the first of a key wins
    return out;
}

// The records at the port numbers whose records differ between the lists, each in list order. A
// key names its port, so a port number listing the same records before and after starts and
// stops nothing: a scan weighs only what changed.
std::pair<std::vector<const ListeningPort*>, std::vector<const ListeningPort*>>
changedPorts(const std::vector<ListeningPort>& old, const std::vector<ListeningPort>& fresh) {
    // By port number, in list order within one (the scanner's order already, so mostly no moves).
    const auto byPort = [](const std::vector<ListeningPort>& ports) {
        std::vector<const ListeningPort*> out;
        out.reserve(ports.size());
        for (const auto& p : ports)
            out.push_back(&p);
        std::stable_sort(out.begin(), out.end(),
                         [](const ListeningPort* a, const ListeningPort* b) { return a->port < b->port; });
        return out;
    };
    const auto before = byPort(old), after = byPort(fresh);
    std::pair<std::vector<const ListeningPort*>, std::vector<const ListeningPort*>> out;
    auto b = before.begin(), a = after.begin();
    while (b != before.end() || a != after.end()) {
        const int64_t number = a == after.end()    ? (*b)->port
                               : b == before.end() ? (*a)->port
                                                   : std::min((*b)->port, (*a)->port);
        const auto atNumber = [number](const ListeningPort* p) { return p->port == number; };
        const auto bEnd = std::find_if_not(b, before.end(), atNumber);
        const auto aEnd = std::find_if_not(a, after.end(), atNumber);
        if (!std::equal(b, bEnd, a, aEnd,
                        [](const ListeningPort* x, const ListeningPort* y) { return *x == *y; })) {
            out.first.insert(out.first.end(), b, bEnd);
            out.second.insert(out.second.end(), a, aEnd);
        }
        b = bEnd;
        a = aEnd;
    }
    return out;
}

// Ports of one kind grouped by process, groups in the order their first port comes.
std::vector<std::vector<ListeningPort>> groupByPid(const std::vector<ListeningPort>& ports) {
    std::vector<std::vector<ListeningPort>> groups;
    std::map<int32_t, size_t> index;
    for (const auto& p : ports) {
        auto [it, added] = index.try_emplace(p.pid, groups.size());
        if (added) groups.emplace_back();
        groups[it->second].push_back(p);
    }
    return groups;
}

void mergePorts(PortEvent& entry, const PortEvent& candidate) {
    std::vector<int64_t> all = entry.allPorts();
    auto more = candidate.allPorts();
    all.insert(all.end(), more.begin(), more.end());
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    entry.port = all.front();
    entry.otherPorts = std::vector<int64_t>(all.begin() + 1, all.end());
}
} // namespace

PortEvent PortStore::makeEvent(const std::vector<ListeningPort>& group, Date date, bool started) const {
    std::vector<int64_t> numbers;
    for (const auto& p : group)
        numbers.push_back(p.port);
    std::sort(numbers.begin(), numbers.end());
    const ListeningPort& first = group.front();

    PortEvent e;
    e.date = date;
    e.port = numbers.front();
    e.otherPorts = std::vector<int64_t>(numbers.begin() + 1, numbers.end());
    e.pid = first.pid;
    e.name = reportName(first);
    e.started = started;
    return e;
}

void PortStore::recordEvents(const std::vector<ListeningPort>& old) {
    const auto [changedBefore, changedAfter] = changedPorts(old, ports.get());
    auto before = relevantByKey(changedBefore);
    auto after = relevantByKey(changedAfter);
    Date now = clock().now();

    std::vector<ListeningPort> startedPorts, stoppedPorts;
    for (const auto& [key, p] : after)
        if (!before.count(key)) startedPorts.push_back(*p);
    for (const auto& [key, p] : before)
        if (!after.count(key)) stoppedPorts.push_back(*p);

    std::vector<PortEvent> candidates;
    for (const auto& group : groupByPid(startedPorts))
        candidates.push_back(makeEvent(group, now, true));
    for (const auto& group : groupByPid(stoppedPorts))
        candidates.push_back(makeEvent(group, now, false));
    if (candidates.empty()) return;

    std::vector<PortEvent> history = events.get();
    std::vector<PortEvent> fresh;
    for (const auto& candidate : candidates) {
        auto recent = std::find_if(history.begin(), history.end(), [&](const PortEvent& e) {
            return e.pid == candidate.pid && e.started == candidate.started && now - e.date < kMergeWindow;
        });
        if (recent != history.end())
            mergePorts(*recent, candidate);
        else
            fresh.push_back(candidate);
    }

    std::stable_sort(fresh.begin(), fresh.end(),
                     [](const PortEvent& a, const PortEvent& b) { return a.port < b.port; });
    fresh.insert(fresh.end(), history.begin(), history.end());
    if (fresh.size() > StoredLists::kEventCap) fresh.resize(StoredLists::kEventCap);
    events = std::move(fresh);
    saveEvents();
}

} // namespace quaymark
