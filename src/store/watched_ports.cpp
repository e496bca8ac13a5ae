#include "store/port_store.h"
#include "store/stored_keys.h"

#include <set>

namespace quaymark {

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
    Defaults::Value stored = Defaults::Value::array();
    for (int64_t p : watchedPorts.get())
        stored.push_back(p);
    defaults().set(StoredKeys::kWatchedPorts, std::move(stored));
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
    if (stopped.empty()) return;
    // One announcement for the whole scan, however many stopped.
    auto down = downWatchedPorts.get();
    down.insert(notified.begin(), notified.end());
    downWatchedPorts = std::move(down);
    for (const ListeningPort* stop : stopped) {
        const ListeningPort& p = *stop;
        const bool canStartAgain = p.hasProjectFolder() && !p.service && !p.container && p.args;
        NotificationPayload payload;
        payload.port = p.port;
        payload.args = p.args;
        payload.cwd = p.cwd;
        postNotification("Port " + std::to_string(p.port) + " stopped",
                         p.projectName().value_or(p.command) + " is no longer listening.",
                         canStartAgain ? std::optional<std::string>("watchedPortStopped") : std::nullopt,
                         payload);
    }
}

} // namespace quaymark
