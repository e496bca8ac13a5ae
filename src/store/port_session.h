#pragma once

#include "async/clock.h"
#include "store/uuid.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quaymark {

// One run of a named process on its ports, built from the activity history for display.
struct PortSession {
    UUID id; // the id of the event the run was built from first
    std::string name;
    std::vector<int64_t> ports;
    std::optional<Date> start;
    std::optional<Date> end;
    bool isRunning = false;

    bool operator==(const PortSession& other) const;
};

} // namespace quaymark

template <> struct std::hash<quaymark::PortSession> {
    size_t operator()(const quaymark::PortSession& s) const noexcept;
};
