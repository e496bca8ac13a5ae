#pragma once

#include "discovery/restart_command.h"
#include "os/tool_paths.h"
#include "store/port_store.h"
#include "store/port_store_test_access.h"
#include "store/store_fixture.h"
#include "support/fake_platform.h"
#include "support/fake_process_signals.h"
#include "support/fake_tool.h"
#include "support/temp_dir.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quaymark::test {

// What a `ServicesFixture` sets up beyond the fakes every test gets.
struct ServicesOptions {
    bool emptyToolTable = true;         // no tool found unless the test adds it; else the table as it was
    bool home = false;                  // a temporary HOME (and XDG folders) for the logs of started commands
    bool shell = false;                 // a fake login shell that records how it was run
    bool clipboardAndLoginItems = true; // fakes for both; else the store has none
};

// What the tests that start commands run against: the tool table as it was, a temporary HOME and
// the fake login shell, without a clipboard or login items.
inline constexpr ServicesOptions kLaunchingServices{
    .emptyToolTable = false, .home = true, .shell = true, .clipboardAndLoginItems = false};

// A store whose desktop services, process table, signals and tools are fakes the test sets up.
// What a test needs beyond that is chosen in `Options`.
struct ServicesFixture : StoreFixture {
    using Options = ServicesOptions;

    explicit ServicesFixture(Options options = {}) : options(options) {
        if (options.home) home.emplace();
        if (options.emptyToolTable) setToolPaths(ToolPaths{});
        // Records its arguments (the fake tool does) and the environment it was given. Named
        // zsh, so the launch hands it the plain "exec <command>" line.
        if (options.shell) shell = tools.add("zsh", "env > \"$0.env\"");
    }
    ~ServicesFixture() {
        if (store) store->stopScanLoop();
        executor.runReady();
        setToolPaths(savedPaths);
    }

    const Options options;
    ToolPaths savedPaths = toolPaths();
    std::optional<TempHome> home;
    FakeNotifier notifier;
    FakeClipboard clipboard;
    FakeDesktop desktop;
    FakeLoginItems loginItems;
    FakeProcessSignals processSignals;
    PortScanner::DetailsMap processTable; // what `ps` finds
    std::vector<std::string> psRuns;      // the PIDs each `ps` run asked for
    std::function<void()> whilePsRuns;    // what happens to the process table meanwhile
    // The processes that share each PID's socket, as a stop reads them afresh; none for the others.
    std::map<int32_t, std::vector<int32_t>> socketSharers;
    // What starts each process again, as a restart, a watched row or a saved stack reads it;
    // unreadable for the others.
    std::map<int32_t, RestartCommand> restartCommands;
    FakeTools tools;
    std::optional<std::string> shell;
    // What a command started in the login shell finds in its environment; none: the test's own
    // as the store asks (its HOME the temporary one).
    std::optional<Environment> loginEnvironment;
    // The machine's listeners instead of the answers, and its processes, read, checked and
    // signalled as the app does, instead of the fakes above; on the real wall clock.
    bool realScans = false;

    std::shared_ptr<PortStore> makeStore(Clock* clock = nullptr) {
        if (realScans && !clock) clock = &SystemClock::shared();
        PortStore::Services services(executor, clock ? *clock : executor.clock(), defaults);
        services.scanner = [this] { return nextAnswer(); };
        services.startScanLoop = false;
        services.notifier = &notifier;
        services.desktop = &desktop;
        if (options.clipboardAndLoginItems) {
            services.clipboard = &clipboard;
            services.loginItems = &loginItems;
        }
        services.launchShell = shell;
        services.loginEnvironment = [this] { return loginEnvironment.value_or(ownEnvironment()); };
        if (realScans) {
            services.scanner = &PortScanner::scan;
            store = PortStore::create(std::move(services));
            return store;
        }
        services.processSignals = &processSignals;
        services.processDetails = [this](const std::string& pids) {
            psRuns.push_back(pids);
            if (whilePsRuns) whilePsRuns();
            PortScanner::DetailsMap found;
            if (auto it = processTable.find(std::stoi(pids)); it != processTable.end()) found.insert(*it);
            return found;
        };
        services.socketSharers = [this](int32_t pid, int64_t) {
            const auto found = socketSharers.find(pid);
            return found != socketSharers.end() ? found->second : std::vector<int32_t>{};
        };
        services.restartCommand = [this](int32_t pid, const std::string&) {
            if (auto it = restartCommands.find(pid); it != restartCommands.end()) return it->second;
            RestartCommand unreadable;
            unreadable.pid = pid;
            return unreadable;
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

    // A live process behind a port, as the re-verification will find it.
    FakeProcessSignals::Entry& live(ListeningPort& port) {
        const double uptime = 60;
        port.startedAt = executor.clock().now() - std::chrono::seconds(static_cast<int>(uptime));
        if (!port.args) port.args = port.command + " server.js";
        processTable[port.pid] = PortScanner::ProcessDetails{1, uptime, *port.args, 0, 0};
        return processSignals.add(port.pid);
    }

    // A folder under the temporary home, made if needed.
    std::string folder(const std::string& name) {
        auto path = home->path() / name;
        std::filesystem::create_directories(path);
        return path.string();
    }

    // How the fake shell was run, one argument list per start.
    std::vector<std::vector<std::string>> shellRuns() { return tools.calls("zsh"); }

    // Waits for every started command to end.
    void waitForLaunched() {
        if (!store) return;
        for (const auto& p : PortStoreTestAccess::launched(*store))
            p.waitUntilExit();
    }
};

} // namespace quaymark::test
