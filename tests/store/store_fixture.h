#pragma once

#include "async/manual_executor.h"
#include "platform/defaults.h"
#include "store/port_store.h"

#include <deque>
#include <vector>

namespace quaymark::test {

// A store on a manual executor with in-memory defaults and a scanner that answers what the test
// queues (the last answer repeats).
struct StoreFixture {
    ManualExecutor executor;
    InMemoryDefaults defaults;
    std::deque<std::vector<ListeningPort>> answers{{}};
    int scans = 0;
    std::shared_ptr<PortStore> store;

    std::shared_ptr<PortStore> makeStore(bool loop = false) {
        PortStore::Services services(executor, executor.clock(), defaults);
        services.scanner = [this] { return nextAnswer(); };
        services.startScanLoop = loop;
        store = PortStore::create(std::move(services));
        return store;
    }

    std::vector<ListeningPort> nextAnswer() {
        ++scans;
        auto answer = answers.front();
        if (answers.size() > 1) answers.pop_front();
        return answer;
    }

    // One whole refresh that finds these ports.
    void scan(std::vector<ListeningPort> found) {
        answers = {std::move(found)};
        spawn(executor, store->refresh());
        executor.settle();
    }

    ~StoreFixture() {
        if (store) store->stopScanLoop();
        executor.runReady();
    }
};

// A port the relevance rule keeps: a process in a project folder.
inline ListeningPort devPort(int32_t pid, int64_t port, std::string command = "node",
                             std::string cwd = "/home/dev/shop") {
    ListeningPort p;
    p.pid = pid;
    p.command = std::move(command);
    p.port = port;
    p.cwd = std::move(cwd);
    return p;
}

// `count` such ports, PIDs from 100 and ports from 3000.
inline std::vector<ListeningPort> manyPorts(int count) {
    std::vector<ListeningPort> ports;
    for (int i = 0; i < count; ++i)
        ports.push_back(devPort(100 + i, 3000 + i));
    return ports;
}

} // namespace quaymark::test
