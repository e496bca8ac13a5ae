#pragma once

#include "store/port_event.h"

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

} // namespace quaymark::test
