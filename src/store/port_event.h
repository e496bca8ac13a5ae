#pragma once

#include "async/clock.h"
#include "store/uuid.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quaymark {

// One started or stopped entry of the activity history.
struct PortEvent {
    UUID id = UUID::random();
    Date date;
    int64_t port = 0;                               // the lowest port of the process
    std::optional<std::vector<int64_t>> otherPorts; // the rest, ascending; absent only in old stored entries
    std::optional<int32_t> pid;                     // absent only in old stored entries
    std::string name;
    bool started = false;

    // port followed by otherPorts.
    std::vector<int64_t> allPorts() const;

    bool operator==(const PortEvent& other) const;
};

} // namespace quaymark

template <> struct std::hash<quaymark::PortEvent> {
    size_t operator()(const quaymark::PortEvent& e) const noexcept;
};
