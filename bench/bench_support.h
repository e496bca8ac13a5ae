#pragma once

// What the UI benchmarks share: a set of listening ports shaped like a developer's machine, the
// UI thread's time for one step, and medians.

#include "async/manual_executor.h"
#include "discovery/listening_port.h"
#include "platform/defaults.h"
#include "store/port_store.h"
#include "store/stored_keys.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace quaymark::bench {

// Process `index`'s one port: every other one a web server that answers, the rest databases and
// plain processes, each in a project folder of its own.
inline ListeningPort listening(int index, int64_t port) {
    static const char* const commands[] = {"node", "postgres", "python3", "ruby", "redis-server", "java"};
    ListeningPort p;
    p.pid = 10000 + index;
    p.port = port;
    p.command = index % 2 == 0 ? "node" : commands[(index / 2) % 6];
    p.args = p.command + " server.js --port " + std::to_string(port);
    p.cwd = "/home/dev/app" + std::to_string(index);
    p.cpu = 0.5;
    p.memoryKB = 40000;
    return p;
}

// A store whose own refresh finds what `found` holds and whose health probe answers at once, the
// web servers with 200; no scan loop and no page captures (they run elsewhere).
inline std::shared_ptr<PortStore> benchStore(ManualExecutor& executor, Defaults& defaults,
                                             std::shared_ptr<std::vector<ListeningPort>> found) {
    defaults.set(StoredKeys::kShowWebPreviews, false);
    PortStore::Services services(executor, executor.clock(), defaults);
    services.scanner = [found] { return PortScanner::ScanResult(*found); };
    services.healthProbe = [](int64_t port, std::string_view, std::chrono::milliseconds) {
        return port % 2 == 0 ? HealthCheck::Result{Health::responding(200), 3}
                             : HealthCheck::Result{Health::noResponse(), std::nullopt};
    };
    services.startScanLoop = false;
    return PortStore::create(std::move(services));
}

// The UI thread's own CPU time and the wall time of one step, in milliseconds.
struct Cost {
    double cpu = 0;
    double wall = 0;
};

inline double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Runs ready work and releases held background jobs until neither is left, as settle() does, and
// returns the thread CPU time the jobs took, in milliseconds: in the app they run on the pool, off
// the UI thread.
inline double settleCountingJobs(ManualExecutor& executor) {
    double jobs = 0;
    executor.runReady();
    while (executor.heldJobCount() > 0) {
        const double start = threadSeconds();
        executor.releaseJob(0);
        jobs += (threadSeconds() - start) * 1000;
        executor.runReady();
    }
    return jobs;
}

// Runs the step, then lets the event loop deliver what it posted (layouts, paints, the deletion of
// retired widgets) until nothing is left.
template <class Step> Cost measure(Step&& step) {
    const double cpu0 = threadSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    step();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Outside a running event loop Qt keeps deferred deletions until asked; the app's loop
        // deletes them on its next turn, so a widget retired here must not linger and slow every
        // later step.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Cost cost;
    cost.cpu = (threadSeconds() - cpu0) * 1000;
    cost.wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count();
    return cost;
}

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double medianCPU(const std::vector<Cost>& costs) {
    std::vector<double> values;
    for (const Cost& cost : costs)
        values.push_back(cost.cpu);
    return median(values);
}

inline double medianWall(const std::vector<Cost>& costs) {
    std::vector<double> values;
    for (const Cost& cost : costs)
        values.push_back(cost.wall);
    return median(values);
}

inline double maxWall(const std::vector<Cost>& costs) {
    double most = 0;
    for (const Cost& cost : costs)
        most = std::max(most, cost.wall);
    return most;
}

} // namespace quaymark::bench
