// Copies of the app's store on one settings file under churn, one of them stopped for a while
// (bench/store_copies.sh runs it): what each copy set and removed, against what the file holds
// once all have ended.
//
// Usage: bench_store_copies FILE COPIES ROUNDS STOP_SECONDS [PAD_MB]
// With PAD_MB the file starts with a value of that many megabytes, as a long history makes it.
// Each copy, every 100 ms for ROUNDS rounds: sets a key of its own, watches a port of its own,
// adds a stack of its own, and every fifth round stops watching the port it watched four rounds
// before; its first ten rounds also record a started port in the history. Copy 0 is stopped
// (SIGSTOP) for STOP_SECONDS a third of the way in. Prints the keys and list items lost, and the
// removed items that came back, and how many files of changes written beside the settings file
// (while the lock could not be had) were left to be put into it.
#include "async/manual_executor.h"
#include "platform/json_file_defaults.h"
#include "platform/pending_changes.h"
#include "store/port_store.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace quaymark;
namespace fs = std::filesystem;

namespace {

int64_t portOf(int copy, int round) {
    return 10000 + copy * 1000 + round;
}

void runCopy(const fs::path& file, int copy, int rounds) {
    ManualExecutor executor;
    JsonFileDefaults defaults(file);
    auto found = std::make_shared<std::vector<ListeningPort>>();
    PortStore::Services services(executor, executor.clock(), defaults);
    services.scanner = [found] { return *found; };
    services.startScanLoop = false;
    auto store = PortStore::create(std::move(services));
    spawn(executor, store->refresh()); // the first scan only finds what runs
    executor.settle();
    for (int round = 0; round < rounds; ++round) {
        ListeningPort port;
        port.pid = 1000 + copy * 100 + round;
        port.port = portOf(copy, round);
        port.command = "node";
        port.cwd = "/home/dev/copy" + std::to_string(copy);
        executor.runReady(); // takes up what the others wrote
        defaults.set("copy" + std::to_string(copy) + "-key" + std::to_string(round), round);
        store->toggleWatch(port);
        store->addStack("copy" + std::to_string(copy) + "-stack" + std::to_string(round),
                        {Stack::Command{"npm run dev", *port.cwd}});
        if (round % 5 == 4) {
            ListeningPort earlier = port;
            earlier.port = portOf(copy, round - 4);
            store->toggleWatch(earlier);
        }
        if (round < 10) {
            *found = {port};
            spawn(executor, store->refresh());
            executor.settle();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    executor.runReady();
    defaults.flush(std::chrono::seconds(60));
    store->stopScanLoop();
    executor.runReady();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: %s FILE COPIES ROUNDS STOP_SECONDS [PAD_MB]\n", argv[0]);
        return 2;
    }
    const fs::path file = argv[1];
    const int copies = std::atoi(argv[2]);
    const int rounds = std::atoi(argv[3]);
    const int stopSeconds = std::atoi(argv[4]);
    const int padMegabytes = argc == 6 ? std::atoi(argv[5]) : 0;
    if (padMegabytes > 0)
        std::ofstream(file) << "{\"padding\": \"" << std::string(size_t(padMegabytes) << 20, 'x') << "\"}";
    std::vector<pid_t> children;
    for (int copy = 0; copy < copies; ++copy) {
        const pid_t pid = fork();
        if (pid == 0) {
            runCopy(file, copy, rounds);
            _exit(0);
        }
        children.push_back(pid);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(rounds * 100 / 3));
    kill(children[0], SIGSTOP);
    std::this_thread::sleep_for(std::chrono::seconds(stopSeconds));
    kill(children[0], SIGCONT);
    for (const pid_t pid : children)
        waitpid(pid, nullptr, 0);

    // What a fresh copy reads.
    ManualExecutor executor;
    JsonFileDefaults defaults(file);
    PortStore::Services services(executor, executor.clock(), defaults);
    services.startScanLoop = false;
    auto store = PortStore::create(std::move(services));
    std::set<std::string> stacks;
    for (const auto& s : store->stacks.get())
        stacks.insert(s.name);
    std::set<int64_t> started;
    for (const auto& e : store->events.get())
        started.insert(e.port);
    int keysLost = 0, watchedLost = 0, stacksLost = 0, eventsLost = 0, cameBack = 0;
    for (int copy = 0; copy < copies; ++copy) {
        for (int round = 0; round < rounds; ++round) {
            const std::string name = "copy" + std::to_string(copy);
            keysLost += defaults.integer(name + "-key" + std::to_string(round)) != round;
            stacksLost += !stacks.count(name + "-stack" + std::to_string(round));
            // Removed four rounds on, unless the rounds ended first.
            const bool removed = round + 4 < rounds && round % 5 == 0;
            const bool watched = store->watchedPorts.get().count(portOf(copy, round)) > 0;
            watchedLost += !removed && !watched;
            cameBack += removed && watched;
            if (round < 10) eventsLost += !started.count(portOf(copy, round));
        }
    }
    const int keys = copies * rounds;
    std::printf("copies %d, rounds %d, %d MB file, copy 0 stopped %d s: keys lost %d of %d, watched ports "
                "lost %d, stacks lost %d of %d, history events lost %d of %d, removals undone %d, files of "
                "changes left beside it %zu\n",
                copies, rounds, padMegabytes, stopSeconds, keysLost, keys, watchedLost, stacksLost, keys,
                eventsLost, copies * 10, cameBack, PendingChanges::list(file).size());
    store->stopScanLoop();
    executor.runReady();
    return 0;
}
