#pragma once

#include "store/port_event.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quaymark::test {

// A start or stop of a process's ports, as the store records it.
inline PortEvent portEvent(std::string name, int64_t port, Date date, bool started,
                           std::vector<int64_t> otherPorts = {}) {
    PortEvent event;
    event.name = std::move(name);
    event.port = port;
    event.otherPorts = std::move(otherPorts);
    event.date = date;
    event.started = started;
    return event;
}

// `count` starts and stops of "node", every other one a start, a minute apart back from `now`
// (the newest first), on ports 3000 and up.
inline std::vector<PortEvent> nodeEvents(Date now, int count) {
    std::vector<PortEvent> events;
    for (int i = 0; i < count; ++i)
        events.push_back(portEvent("node", 3000 + i, now - std::chrono::minutes(i), i % 2 == 0));
    return events;
}

} // namespace quaymark::test
