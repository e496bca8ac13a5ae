#pragma once

#include "discovery/health.h"
#include "store/port_event.h"
#include "ui/kit/color.h"
#include "ui/kit/row_entries.h"
#include "ui/window/parts/sidebar_item.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quaymark {

// What the Overview page shows, computed afresh from the store on every build; no state.

// How many items each block of the page shows at most.
inline constexpr size_t kOverviewRunningCards = 12;
inline constexpr size_t kOverviewEvents = 6;
inline constexpr size_t kOverviewStacks = 4;

// By the hour of the day, 0 to 23.
std::string overviewGreeting(int hour);

// The rows of all sections joined in section order.
std::vector<RowEntry> overviewEntries(const std::vector<PortSection>& sections);

// Rows of the first section of that group; 0 without one.
size_t overviewCount(const std::vector<PortSection>& sections, PortGroup group);

// Web entries whose health record is a response, whatever its code.
size_t overviewRespondingCount(const std::vector<RowEntry>& entries, const std::map<RowId, Health>& health);

// The subtitle under the greeting.
std::string listeningSummary(const std::vector<PortSection>& sections);

// One statistic tile; a tile without a target is not a button.
struct StatTile {
    std::string title;
    size_t value = 0;
    std::string symbol;
    NamedColor tint = NamedColor::accent;
    std::optional<std::string> detail;
    std::optional<SidebarItem> target;

    bool operator==(const StatTile&) const = default;
};

// The four tiles, left to right.
std::vector<StatTile> overviewStatTiles(const std::vector<PortSection>& sections,
                                        const std::map<RowId, Health>& health);

// The first `limit` items of a list, all of them when there are fewer.
template <class T> std::vector<T> firstItems(const std::vector<T>& items, size_t limit) {
    return std::vector<T>(items.begin(),
                          items.begin() + static_cast<ptrdiff_t>(std::min(limit, items.size())));
}

// One port pill of a running card.
struct RunningPill {
    int64_t number = 0;
    bool prominent = false;
    bool operator==(const RunningPill&) const = default;
};

// The first three of the entry's port followed by its other ports; the entry's own one prominent.
std::vector<RunningPill> runningPills(const RowEntry& entry);

// The health a running card's dot shows: web entries with a record that is not unknown.
std::optional<Health> runningCardHealth(const RowEntry& entry, const std::map<RowId, Health>& health);

// "Started on 80, 443" or "Stopped on 3000".
std::string eventSummary(const PortEvent& event);

// A short relative time in abbreviated units: "12 sec. ago", "5 min. ago", "3 hr. ago", "2 days ago".
std::string shortRelativeTime(Date date, Date now);

// How many columns between minWidth and maxWidth wide, spacing apart, fit in the width; at least one.
int adaptiveColumnCount(double width, double minWidth, double spacing);

} // namespace quaymark
