#pragma once

#include "os/tool_paths.h"
#include "store_fixture.h"
#include "support/fake_platform.h"
#include "support/fake_process_signals.h"
#include "support/fake_tool.h"

#include <chrono>
#include <functional>
#include <string>

namespace quaymark::test {

// A store whose desktop services, process table, signals and tools are fakes the test sets up.
struct ActionsFixture : StoreFixture {
    FakeNotifier notifier;
    FakeClipboard clipboard;
    FakeDesktop desktop;
    FakeLoginItems loginItems;
    FakeProcessSignals processSignals;
    PortScanner::DetailsMap processTable; // what `ps` finds
    std::vector<std::string> psRuns;      // the PIDs each `ps` run asked for
    std::function<void()> whilePsRuns;    // what happens to the process table meanwhile
    FakeTools tools;
    ToolPaths savedPaths = toolPaths();

    ActionsFixture() { setToolPaths(ToolPaths{}); }
    ~ActionsFixture() {
        if (store) store->stopScanLoop();
        executor.runReady();
        setToolPaths(savedPaths);
    }

    std::shared_ptr<PortStore> makeStore(Clock* clock = nullptr) {
        PortStore::Services services(executor, clock ? *clock : executor.clock(), defaults);
        services.scanner = [this] { return nextAnswer(); };
        services.startScanLoop = false;
        services.notifier = &notifier;
        services.clipboard = &clipboard;
        services.desktop = &desktop;
        services.loginItems = &loginItems;
        services.processSignals = &processSignals;
        services.processDetails = [this](const std::string& pids) {
            psRuns.push_back(pids);
            if (whilePsRuns) whilePsRuns();
            PortScanner::DetailsMap found;
            if (auto it = processTable.find(std::stoi(pids)); it != processTable.end()) found.insert(*it);
            return found;
        };
        store = PortStore::create(std::move(services));
        return store;
    }

    // A store that finds its tools here, with a message left from an earlier action.
    std::shared_ptr<PortStore> makeStoreWithTools(ToolPaths paths) {
        setToolPaths(std::move(paths));
        makeStore();
        store->error = std::string("an older message");
        return store;
    }

    // Runs the task to its end, moving virtual time from timer to timer.
    void run(Task<void> task) {
        auto handle = spawn(executor, std::move(task));
        executor.settle();
        while (!handle.isDone() && executor.advanceToNextTimer())
            executor.settle();
    }

    // A plain process started a minute ago, as the scan recorded it, and as `ps` sees it now.
    ListeningPort runningPort(int32_t pid, int64_t port, std::string cwd = "/home/dev/shop") {
        ListeningPort p = devPort(pid, port, "node", std::move(cwd));
        p.args = "node server.js";
        p.startedAt = executor.clock().now() - std::chrono::seconds(60);
        processTable[pid] = {.ppid = 1, .uptime = 60, .args = "node server.js"};
        processSignals.add(pid);
        return p;
    }
};

} // namespace quaymark::test
