#pragma once

#include "async/clock.h"
#include "store/port_session.h"

#include <string>

namespace quaymark::ActivityPage {

inline constexpr const char* kUnknownDuration = "—";

// How long a run lasted, or has lasted by `now` while it runs: "<1m", "1m", "1h 30m", "30h 5m";
// "—" when either end is unknown.
std::string sessionDuration(const PortSession& session, Date now);

} // namespace quaymark::ActivityPage
