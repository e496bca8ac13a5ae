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
// Probes under way at once in one pass; the others wait for a free one.
inline constexpr size_t kProbesAtOnce = 16;
// A port that gave no HTTP answer so many times in a row waits the longest: the interval doubles
// with each miss up to 2^4 times, 8 minutes.
inline constexpr int kLongestBackOff = 4;

// The wait before a port is probed again after `misses` probes in a row without an HTTP answer:
// the plain interval for a port that answers.
std::chrono::seconds recheckInterval(int misses);

// Due when more than the interval lies between the last pass that took the port in and now;
// a port never taken in is due.
bool isDue(std::optional<Date> lastCheckedAt, Date now, int misses = 0);

// The probe path the user's text stands for: trimmed of spaces and tabs, kept when it starts
// with "/", has at most 200 characters and only printable ASCII without the space; else "/".
std::string validatedPath(std::string_view text);

} // namespace quaymark::HealthRules
