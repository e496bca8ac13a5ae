#include "store/port_store.h"

#include "async/background.h"
#include "store/health_rules.h"
#include "store/stored_keys.h"

#include <set>
#include <utility>

namespace quaymark {

Task<void> PortStore::runHealthChecks() {
    const Date now = clock().now();

    struct Request {
        std::string id;
        int64_t port;
        std::string path;
    };
    std::vector<Request> due;
    for (const auto& p : visiblePorts()) {
        if (!p.isDevServer()) continue;
        const std::string id = p.id();
        const auto checked = healthCheckedAt.find(id);
        if (!HealthRules::isDue(
                checked == healthCheckedAt.end() ? std::nullopt : std::optional(checked->second), now))
            continue;
        due.push_back({id, p.port, healthPath(p.port)});
    }
    if (due.empty()) co_return;

    // Marked before probing, so an overlapping pass leaves these ports alone.
    for (const auto& r : due)
        healthCheckedAt[r.id] = now;

    // Every probe at once on threads of their own; the pass lasts as long as its slowest probe.
    using Outcome = std::pair<std::string, HealthCheck::Result>;
    BackgroundGroup<Outcome> probes(executor());
    auto probe = services_.healthProbe;
    if (!probe) probe = &HealthCheck::check;
    for (const auto& r : due)
        probes.add([probe, r] { return Outcome{r.id, probe(r.port, r.path, HealthRules::kProbeTimeout)}; });

    std::map<std::string, HealthCheck::Result> results;
    while (true) {
        std::optional<Outcome> outcome = co_await probes.next();
        if (!outcome) break;
        results.insert_or_assign(std::move(outcome->first), std::move(outcome->second));
    }
    applyHealthResults(results);
}

void PortStore::applyHealthResults(const std::map<std::string, HealthCheck::Result>& results) {
    std::set<std::string> currentIds;
    for (const auto& p : ports.get())
        currentIds.insert(p.id());
    const auto isGone = [&](const auto& entry) { return currentIds.count(entry.first) == 0; };

    auto outcomes = health.get();
    std::erase_if(outcomes, isGone);
    for (const auto& [id, result] : results)
        outcomes.insert_or_assign(id, result.health);
    health = std::move(outcomes);

    // A port that stopped answering over HTTP loses its old time.
    auto times = responseTimes.get();
    std::erase_if(times, isGone);
    for (const auto& [id, result] : results) {
        if (result.milliseconds)
            times.insert_or_assign(id, *result.milliseconds);
        else
            times.erase(id);
    }
    responseTimes = std::move(times);
}

std::string PortStore::healthPath(int64_t port) const {
    const auto& paths = healthPaths.get();
    const auto it = paths.find(std::to_string(port));
    return it == paths.end() ? "/" : it->second;
}

void PortStore::setHealthPath(const std::string& text, const ListeningPort& port) {
    const std::string path = HealthRules::validatedPath(text);
    const std::string key = std::to_string(port.port);
    healthPaths.mutate([&](auto& paths) {
        if (path == "/")
            paths.erase(key);
        else
            paths.insert_or_assign(key, path);
    });

    Defaults::Value stored = Defaults::Value::object();
    for (const auto& [number, p] : healthPaths.get())
        stored[number] = p;
    defaults().set(StoredKeys::kHealthPaths, std::move(stored));

    // Probed at once with the new path, however recently it was probed.
    healthCheckedAt.erase(port.id());
    start(runHealthChecks());
}

} // namespace quaymark
