#pragma once

#include "async/clock.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quaymark::HealthRules {

// A dev server is probed again once this much has passed since the pass that last took it in.
inline constexpr std::chrono::seconds kRecheckInterval{30};
// Each probe's time-out.
inline constexpr std::chrono::milliseconds kProbeTimeout{1500};

// Due when more than the interval lies between the last pass that took the port in and now;
// a port never taken in is due.
bool isDue(std::optional<Date> lastCheckedAt, Date now);

// The probe path the user's text stands for: trimmed of spaces and tabs, kept when it starts
// with "/", has at most 200 characters and only printable ASCII without the space; else "/".
std::string validatedPath(std::string_view text);

} // namespace quaymark::HealthRules
