#pragma once

#include "discovery/listening_port.h"

#include <optional>
#include <string>

namespace quaymark::test {

// The fields a kit test sets, named at the call site; the rest stay empty.
struct PortSpec {
    std::string command = "node";
    int64_t port = 3000;
    int32_t pid = 4242;
    std::optional<std::string> cwd = std::nullopt;
    std::optional<std::string> args = std::nullopt;
    std::optional<std::string> service = std::nullopt;
    std::optional<std::string> container = std::nullopt;
    std::optional<std::string> hostApp = std::nullopt;
    std::optional<std::string> agent = std::nullopt;
    std::optional<Date> startedAt = std::nullopt;
    ServiceManager serviceManager = ServiceManager::launchd;
};

inline ListeningPort makePort(PortSpec spec) {
    ListeningPort p;
    p.pid = spec.pid;
    p.command = std::move(spec.command);
    p.port = spec.port;
    p.cwd = std::move(spec.cwd);
    p.args = std::move(spec.args);
    p.service = std::move(spec.service);
    p.container = std::move(spec.container);
    p.hostApp = std::move(spec.hostApp);
    p.agent = std::move(spec.agent);
    p.startedAt = spec.startedAt;
    p.serviceManager = spec.serviceManager;
    return p;
}

} // namespace quaymark::test
