#pragma once

#include "os/tool_paths.h"
#include "store/port_store.h"
#include "store/port_store_test_access.h"
#include "store_fixture.h"
#include "support/fake_platform.h"
#include "support/fake_process_signals.h"
#include "support/fake_tool.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <map>
#include <memory>

namespace quaymark::test {

// A store with fake notifications, desktop, processes and tools, a temporary HOME for the
// logs of started commands, and a fake login shell that records how it was run.
struct ActionFixture : StoreFixture {
    TempHome home;
    FakeNotifier notifier;
    FakeDesktop desktop;
    FakeProcessSignals processSignals;
    FakeTools tools;
    std::map<int32_t, PortScanner::ProcessDetails> details;
    std::map<int32_t, ProcessArguments::Info> infos;
    std::optional<std::string> shell;
    bool realScans = false; // the machine's listeners instead of the answers
    const ToolPaths savedPaths = toolPaths();

    ActionFixture() {
        // Records its arguments (the fake tool does) and the environment it was given. Named
        // zsh, so the launch hands it the plain "exec <command>" line.
        shell = tools.add("zsh", "env > \"$0.env\"");
    }
    ~ActionFixture() { setToolPaths(savedPaths); }

    std::shared_ptr<PortStore> makeActionStore() {
        PortStore::Services services(executor, executor.clock(), defaults);
        services.scanner = [this] { return nextAnswer(); };
        if (realScans) services.scanner = &PortScanner::scan;
        services.startScanLoop = false;
        services.notifier = &notifier;
        services.desktop = &desktop;
        services.processSignals = &processSignals;
        services.launchShell = shell;
        services.processDetails = [this](const std::string& pid) {
            PortScanner::DetailsMap found;
            if (auto it = details.find(std::stoi(pid)); it != details.end()) found[it->first] = it->second;
            return found;
        };
        services.processInfo = [this](int32_t pid) -> std::optional<ProcessArguments::Info> {
            if (auto it = infos.find(pid); it != infos.end()) return it->second;
            return std::nullopt;
        };
        store = PortStore::create(std::move(services));
        return store;
    }

    // A live process behind a port, as the re-verification will find it.
    FakeProcessSignals::Entry& live(ListeningPort& port) {
        const double uptime = 60;
        port.startedAt = executor.clock().now() - std::chrono::seconds(static_cast<int>(uptime));
        if (!port.args) port.args = port.command + " server.js";
        details[port.pid] = PortScanner::ProcessDetails{1, uptime, *port.args, 0, 0};
        return processSignals.add(port.pid);
    }

    // A folder under the temporary home, made if needed.
    std::string folder(const std::string& name) {
        auto path = home.path() / name;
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
