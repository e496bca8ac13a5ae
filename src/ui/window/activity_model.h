#pragma once

#include "async/clock.h"
#include "store/port_session.h"
#include "ui/kit/calendar_days.h"

#include <cstddef>
#include <optional>
#include <string_view>

#include <string>

namespace quaymark::ActivityPage {

inline constexpr const char* kUnknownDuration = "—";
inline constexpr const char* kTitle = "Activity";
inline constexpr const char* kEmptySymbol = "clock.arrow.circlepath";
inline constexpr const char* kEmptyTitle = "No activity yet";
inline constexpr const char* kEmptyMessage =
    "Servers starting and stopping are recorded here, even while Quaymark's window is closed.";
inline constexpr const char* kClear = "Clear";
inline constexpr const char* kConfirmClear = "Click to Clear";
inline constexpr const char* kGroupLabel = "Group";

// How the runs of a day are grouped; the raw value is the picker's segment.
enum class Grouping { process, port };
std::string_view rawValue(Grouping grouping);
std::optional<Grouping> groupingFromRawValue(std::string_view text);

// "3 runs from the last 5 starts and stops." (the same words for every count).
std::string summary(std::size_t runs, std::size_t events);

// "1 run", "2 runs".
std::string runCount(std::size_t runs);

// "09:41 – now", "… – 10:02": start and end as short times of day in the given calendar.
std::string sessionTimeRange(const PortSession& session, const CalendarSettings& settings);

// How long a run lasted, or has lasted by `now` while it runs: "<1m", "1m", "1h 30m", "30h 5m";
// "—" when either end is unknown.
std::string sessionDuration(const PortSession& session, Date now);

} // namespace quaymark::ActivityPage
