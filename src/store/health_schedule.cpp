#include "store/port_store.h"

#include "async/background.h"
#include "store/health_rules.h"
#include "store/stored_keys.h"

#include <algorithm>
#include <set>
#include <utility>

namespace quaymark {

Task<void> PortStore::runHealthChecks() {
    co_await healthPass();
}

Task<void> PortStore::healthPassBeside() {
    const bool applied = co_await healthPass();
    healthPassRunning_ = false;
    if (applied && isWindowVisible.get()) refreshPreviews();
}

Task<bool> PortStore::healthPass() {
    const Date now = clock().now();

    struct Request {
        RowId id;
        int64_t port;
        std::string path;
        std::optional<Date> lastChecked;
        int rank; // 0: answered last time, 1: never probed, 1 + n: n misses in a row
    };
    // The ports that answered last time first, then the new ones, then those that did not answer,
    // fewest misses first: a pass cut short leaves the quiet ones for later.
    std::vector<Request> due;
    for (const ListeningPort* visible : visiblePortsInPlace()) {
        const ListeningPort& p = *visible;
        if (!factsOf(p).devServer) continue;
        RowId id = p.id();
        const auto checked = healthCheckedAt.find(id);
        const auto last = checked == healthCheckedAt.end() ? std::nullopt : std::optional(checked->second);
        const auto missed = healthMisses.find(id);
        const int misses = missed == healthMisses.end() ? 0 : missed->second;
        if (!HealthRules::isDue(last, now, misses)) continue;
        const int rank = misses > 0 ? 1 + misses : last ? 0 : 1;
        due.push_back({std::move(id), p.port, healthPath(p.port), last, rank});
    }
    if (due.empty()) co_return false;
    std::stable_sort(due.begin(), due.end(),
                     [](const Request& a, const Request& b) { return a.rank < b.rank; });

    // Marked before probing, so an overlapping pass leaves these ports alone.
    for (const auto& r : due)
        healthCheckedAt[r.id] = now;

    // A few probes at a time on the pool: one that gets no answer holds its thread for the whole
    // time-out, and the pool's other work (the scans) must never wait for probes.
    using Outcome = std::pair<RowId, HealthCheck::Result>;
    BackgroundGroup<Outcome> probes(executor());
    auto probe = services_.healthProbe;
    if (!probe) probe = &HealthCheck::check;
    size_t started = 0;
    const auto startNext = [&] {
        const Request& r = due[started++];
        probes.add([probe, id = r.id, port = r.port, path = r.path] {
            return Outcome{id, probe(port, path, HealthRules::kProbeTimeout)};
        });
    };
    while (started < due.size() && started < HealthRules::kProbesAtOnce)
        startNext();

    std::map<RowId, HealthCheck::Result> results;
    while (true) {
        std::optional<Outcome> outcome = co_await probes.next();
        if (!outcome) break;
        results.insert_or_assign(std::move(outcome->first), std::move(outcome->second));
        // New probes start only within one time-out of the pass's start, so a pass lasts at most
        // about two; the ports it did not reach stay due for the next pass.
        if (started < due.size() && clock().now() - now < HealthRules::kProbeTimeout) startNext();
    }
    for (size_t i = started; i < due.size(); ++i) {
        const Request& r = due[i];
        const auto mark = healthCheckedAt.find(r.id);
        // Left alone when another pass took it in meanwhile, or the path setter cleared it.
        if (mark == healthCheckedAt.end() || mark->second != now) continue;
        if (r.lastChecked)
            mark->second = *r.lastChecked;
        else
            healthCheckedAt.erase(mark);
    }
    applyHealthResults(results);
    co_return true;
}

void PortStore::applyHealthResults(const std::map<RowId, HealthCheck::Result>& results) {
    const ChangeBatch batch; // health and response times reach the views as one change
    std::set<RowId> currentIds;
    for (const auto& p : ports.get())
        currentIds.insert(p.id());
    const auto isGone = [&](const auto& entry) { return currentIds.count(entry.first) == 0; };

    // Changed in place, and only when something changed: a pass weighs what it probed and what
    // went, not every port's entry.
    const auto outdated = [&](const auto& table, const auto& wanted) {
        if (std::any_of(table.begin(), table.end(), isGone)) return true;
        for (const auto& [id, result] : results) {
            const auto found = table.find(id);
            const auto value = wanted(result);
            if (value ? found == table.end() || !(found->second == *value) : found != table.end())
                return true;
        }
        return false;
    };
    const auto healthOf = [](const HealthCheck::Result& result) { return std::optional(result.health); };
    if (outdated(health.get(), healthOf))
        change(health, [&](auto& outcomes) {
            std::erase_if(outcomes, isGone);
            for (const auto& [id, result] : results)
                outcomes.insert_or_assign(id, result.health);
        });

    // A port without an HTTP answer waits longer each time; one that answers, the plain interval.
    std::erase_if(healthMisses, isGone);
    for (const auto& [id, result] : results) {
        if (result.health.isHTTP())
            healthMisses.erase(id);
        else
            ++healthMisses[id];
    }

    // A port that stopped answering over HTTP loses its old time.
    const auto timeOf = [](const HealthCheck::Result& result) { return result.milliseconds; };
    if (outdated(responseTimes.get(), timeOf))
        change(responseTimes, [&](auto& times) {
            std::erase_if(times, isGone);
            for (const auto& [id, result] : results) {
                if (result.milliseconds)
                    times.insert_or_assign(id, *result.milliseconds);
                else
                    times.erase(id);
            }
        });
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
    // A save the user asked for writes its item even when this copy holds it unchanged, so a path
    // the file lost comes back and "/" removes one another copy stored.
    auto& before = storedForms_[StoredKeys::kHealthPaths];
    if (!before || !before->is_object()) before = Defaults::Value::object();
    if (path == "/")
        (*before)[key] = path;
    else
        before->erase(key);
    saveHealthPaths();

    // Probed at once with the new path, however recently it was probed or however often it
    // missed.
    healthCheckedAt.erase(port.id());
    healthMisses.erase(port.id());
    start(runHealthChecks());
}

} // namespace quaymark
