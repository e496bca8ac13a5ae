#pragma once

#include "platform/defaults.h"
#include "store/port_store.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace quaymark {

// A store in a given state, for the gallery and widget tests: no scan loop, no scanner of the
// machine's ports, and none of the user's stored state. Every refresh finds the ports it was
// given. The state is set as the store's own steps would set it, so observers are told.
// What views may set themselves (error, events, showAll, downWatchedPorts, ...) is set on the
// store directly. The fixture outlives the operations it starts: let them end before it goes.
class FixtureStore {
  public:
    // Defaults kept in memory; no notifier, desktop or clipboard.
    FixtureStore(Executor& executor, Clock& clock);
    // The caller's services (fakes for the desktop, signals, ...); the scanner and the scan loop
    // are the fixture's. Services' defaults must outlive the store.
    explicit FixtureStore(PortStore::Services services);

    PortStore& operator*() const { return *store_; }
    PortStore* operator->() const { return store_.get(); }
    const std::shared_ptr<PortStore>& store() const { return store_; }

    // The ports found now and by every later refresh; the store counts as having scanned.
    void setPorts(std::vector<ListeningPort> ports);
    void setHealth(std::map<RowId, Health> health);
    void setResponseTimes(std::map<RowId, int64_t> milliseconds);
    void setHealthPaths(std::map<std::string, std::string> paths);
    void setCPUHistory(std::map<int32_t, std::vector<double>> history);
    void setTunnels(std::map<int64_t, ActiveTunnel> tunnels);
    void setWatchedPorts(std::set<int64_t> ports);
    void setStacks(std::vector<Stack> stacks);
    void setLaunchAtLogin(bool enabled);

  private:
    struct Found {
        std::mutex mutex;
        std::vector<ListeningPort> ports;
    };

    InMemoryDefaults defaults_;
    std::shared_ptr<Found> found_ = std::make_shared<Found>();
    std::shared_ptr<PortStore> store_;
};

} // namespace quaymark
