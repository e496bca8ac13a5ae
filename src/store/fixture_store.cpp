#include "store/fixture_store.h"

#include "store/port_store_test_access.h"

#include <utility>

namespace quaymark {

FixtureStore::FixtureStore(Executor& executor, Clock& clock)
    : FixtureStore(PortStore::Services(executor, clock, defaults_)) {}

FixtureStore::FixtureStore(PortStore::Services services) {
    // The scan runs on the pool, so it reads the ports under the lock, through its own reference.
    services.scanner = [found = found_] {
        std::lock_guard lock(found->mutex);
        return found->ports;
    };
    services.startScanLoop = false;
    store_ = PortStore::create(std::move(services));
}

void FixtureStore::setPorts(std::vector<ListeningPort> ports) {
    {
        std::lock_guard lock(found_->mutex);
        found_->ports = ports;
    }
    PortStoreTestAccess::set(store_->ports, std::move(ports));
    PortStoreTestAccess::hasScanned(*store_) = true;
}

void FixtureStore::setHealth(std::map<RowId, Health> health) {
    PortStoreTestAccess::set(store_->health, std::move(health));
}

void FixtureStore::setResponseTimes(std::map<RowId, int64_t> milliseconds) {
    PortStoreTestAccess::set(store_->responseTimes, std::move(milliseconds));
}

void FixtureStore::setHealthPaths(std::map<std::string, std::string> paths) {
    PortStoreTestAccess::set(store_->healthPaths, std::move(paths));
}

void FixtureStore::setCPUHistory(std::map<int32_t, std::vector<double>> history) {
    PortStoreTestAccess::set(store_->cpuHistory, std::move(history));
}

void FixtureStore::setTunnels(std::map<int64_t, ActiveTunnel> tunnels) {
    PortStoreTestAccess::set(store_->tunnels, std::move(tunnels));
}

void FixtureStore::setWatchedPorts(std::set<int64_t> ports) {
    PortStoreTestAccess::set(store_->watchedPorts, std::move(ports));
}

void FixtureStore::setStacks(std::vector<Stack> stacks) {
    PortStoreTestAccess::set(store_->stacks, std::move(stacks));
}

void FixtureStore::setLaunchAtLogin(bool enabled) {
    PortStoreTestAccess::set(store_->launchAtLogin, enabled);
}

} // namespace quaymark
