#pragma once

#include "discovery/row_id.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quaymark {

// Wall-clock time point used for process start times and stored dates.
using Date = std::chrono::system_clock::time_point;

// Who runs the service named by a port's `service` label.
enum class ServiceManager : uint8_t {
    launchd,     // a launchd job label
    systemd,     // a unit of the system's manager
    systemdUser, // a unit of this user's own manager
};

// One listening TCP socket and what owns it. A plain value.
struct ListeningPort {
    int32_t pid = 0;
    std::string command;
    int64_t port = 0;
    bool isExposed = false;
    std::optional<std::string> cwd;
    std::optional<Date> startedAt;
    std::optional<std::string> args;
    std::optional<std::string> service;
    std::optional<std::string> container;
    std::optional<double> cpu;
    std::optional<int64_t> memoryKB;
    std::optional<int32_t> workerPID;
    // The other processes of this command that hold the record's own socket (a pre-forked
    // server's workers), ascending; the record names the lowest.
    std::vector<int32_t> sharingPIDs;
    std::optional<std::string> hostApp;
    std::optional<std::string> agent;
    // Meaningful only with `service`.
    ServiceManager serviceManager = ServiceManager::launchd;
    // The home folder of the user the process runs as (the password database's), where that
    // user's session starts programs; absent when not known.
    std::optional<std::string> ownerHome;

    // Keys the rows and the store's per-port tables.
    RowId id() const { return RowId(pid, port); }

    std::optional<std::string> brewServiceName() const;
    // Whether `service` is a systemd unit.
    bool isSystemdService() const;
    std::optional<std::string> containerName() const;
    bool isContainerRuntime() const;
    std::optional<std::string> projectName() const;
    std::string displayName() const;
    bool hasProjectFolder() const;
    // Whether `cwd` is where a session starts the programs it runs for no project: "/", this
    // user's home or the owner's.
    bool inSessionRootFolder() const;
    bool isKnownService() const;
    bool isToolingNoise() const;
    bool isDevServer() const;
    bool isRelevant() const;

    bool operator==(const ListeningPort&) const = default;
};

// The command without a trailing architecture suffix such as "-arm64".
std::string plainCommandName(const std::string& command);
std::string formatUptime(double seconds);
bool isGenericFolderName(std::string_view name);

} // namespace quaymark

template <> struct std::hash<quaymark::ListeningPort> {
    size_t operator()(const quaymark::ListeningPort& p) const noexcept;
};
