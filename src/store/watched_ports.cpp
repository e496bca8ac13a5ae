#include "store/port_store.h"

#include <set>

namespace quaymark {

namespace {

// A row that "Start Again" may start: a command of a project, not a service or a container.
bool startsAgain(const ListeningPort& p) {
    return p.hasProjectFolder() && !p.service && !p.container && p.args;
}

} // namespace

void PortStore::toggleWatch(const ListeningPort& port) {
    assertMainThread();
    const int64_t n = port.port;
    downWatchedPorts.mutate([n](auto& down) { down.erase(n); });
    bool wasWatched = false;
    watchedPorts.mutate([n, &wasWatched](auto& watched) {
        wasWatched = watched.erase(n) > 0;
        if (!wasWatched) watched.insert(n);
    });
    if (!wasWatched) requestNotificationPermission();
    learnWatchedCommands();
    saveWatchedPorts();
}

void PortStore::notifyStoppedWatchedPorts(const std::vector<ListeningPort>& old) {
    assertMainThread();
    std::set<int64_t> current;
    for (const auto& p : ports.get())
        current.insert(p.port);
    const auto watched = watchedPorts.get();
    std::set<int64_t> notified;
    std::vector<const ListeningPort*> stopped;
    for (const auto& p : old)
        if (watched.count(p.port) && !current.count(p.port) && notified.insert(p.port).second)
            stopped.push_back(&p);
    // A stop the store made on its way to a start is kept until that start had its time.
    std::erase_if(stopped, [&](const ListeningPort* p) {
        const auto quiet = quietStops_.find(p->port);
        if (quiet == quietStops_.end()) return false;
        if (!quiet->second.kept) quiet->second.kept = stopNotice(*p);
        notified.erase(p->port);
        return true;
    });
    if (stopped.empty()) return;
    // One announcement for the whole scan, however many stopped.
    auto down = downWatchedPorts.get();
    down.insert(notified.begin(), notified.end());
    downWatchedPorts = std::move(down);
    for (const ListeningPort* stop : stopped) {
        StopNotice notice = stopNotice(*stop);
        postNotification(std::move(notice.title), std::move(notice.body), std::move(notice.category),
                         std::move(notice.payload));
    }
}

PortStore::StopNotice PortStore::stopNotice(const ListeningPort& p) const {
    NotificationPayload payload;
    payload.port = p.port;
    payload.args = p.args;
    payload.cwd = p.cwd;
    if (const auto learnt = watchedCommands_.find(p.id()); learnt != watchedCommands_.end())
        payload.args =
            startLine(p, learnt->second, learnt->second.runs() ? &loginEnvironment_->get() : nullptr);
    const bool canStartAgain = startsAgain(p) && payload.args;
    return {"Port " + std::to_string(p.port) + " stopped",
            p.projectName().value_or(p.command) + " is no longer listening.",
            canStartAgain ? std::optional<std::string>("watchedPortStopped") : std::nullopt,
            std::move(payload)};
}

void PortStore::learnWatchedCommands() {
    assertMainThread();
    const auto& watched = watchedPorts.get();
    std::map<RowId, RestartCommand> learnt;
    for (const auto& p : ports.get()) {
        if (!watched.count(p.port) || !startsAgain(p)) continue;
        auto known = watchedCommands_.find(p.id());
        learnt.emplace(p.id(), known != watchedCommands_.end() ? std::move(known->second)
                                                               : restartReader()(p.pid, *p.args));
    }
    watchedCommands_ = std::move(learnt);
}

} // namespace quaymark
