/*
 * Pure functions that turn the filtered port sections and health records into what the Overview
 * page shows. They cover the greeting, the summary line, four stat tiles, each card's port pills
 * and health dot, event lines, relative times and the grid's column count. Each call reads only
 * its arguments.
 */
#include "ui/window/parts/overview_model.h"

#include <algorithm>

namespace quaymark {

// Hours 5 to 11 give morning and 12 to 16 give afternoon; every other value, including 0 to 4 and
// any out of range, gives evening.
std::string overviewGreeting(int hour) {
    if (hour >= 5 && hour <= 11) {
        return "Good morning";
    }
    if (hour >= 12 && hour <= 16) {
        return "Good afternoon";
    }
    return "Good evening";
}

std::vector<RowEntry> overviewEntries(const std::vector<PortSection>& sections) {
    std::vector<RowEntry> entries;
    for (const auto& section : sections) {
        entries.insert(entries.end(), section.rows.begin(), section.rows.end());
    }
    return entries;
}

// Only the first section of the group is counted, even if a later one shares it.
size_t overviewCount(const std::vector<PortSection>& sections, PortGroup group) {
    auto it = std::find_if(sections.begin(), sections.end(),
                           [&](const PortSection& s) { return s.group == group; });
    return it == sections.end() ? 0 : it->rows.size();
}

// Non-web entries and entries with no record never count.
size_t overviewRespondingCount(const std::vector<RowEntry>& entries, const std::map<RowId, Health>& health) {
    return static_cast<size_t>(std::count_if(entries.begin(), entries.end(), [&](const RowEntry& entry) {
        if (!entry.isWeb) {
            return false;
        }
        auto record = health.find(entry.id());
        return record != health.end() && record->second.kind() == Health::Kind::responding;
    }));
}

std::string listeningSummary(const std::vector<PortSection>& sections) {
    size_t n = overviewEntries(sections).size();
    if (n == 0) {
        return "Nothing is listening right now.";
    }
    // For example, 1 gives "1 server is listening…" and 3 gives "3 servers are listening…".
    return std::to_string(n) + " server" + (n == 1 ? " is" : "s are") + " listening on this computer.";
}

std::vector<StatTile> overviewStatTiles(const std::vector<PortSection>& sections,
                                        const std::map<RowId, Health>& health) {
    std::vector<RowEntry> entries = overviewEntries(sections);
    size_t web = overviewCount(sections, PortGroup::web);
    // Exposure is counted over every entry, not only web ones.
    size_t exposed = static_cast<size_t>(
        std::count_if(entries.begin(), entries.end(), [](const RowEntry& e) { return e.port.isExposed; }));
    std::optional<std::string> webDetail;
    // With no web rows the tile shows no detail line at all, rather than "0 responding".
    if (web >= 1) {
        webDetail = std::to_string(overviewRespondingCount(entries, health)) + " responding";
    }
    return {
        {"Listening", entries.size(), "dot.radiowaves.left.and.right", NamedColor::accent, std::nullopt,
         SidebarItem::allPorts()},
        {"Web servers", web, "globe", NamedColor::teal, webDetail, SidebarItem::group(PortGroup::web)},
        {"Databases & services", overviewCount(sections, PortGroup::services), "cylinder.split.1x2.fill",
         NamedColor::orange, std::nullopt, SidebarItem::group(PortGroup::services)},
        {"Exposed to network", exposed, "wifi", NamedColor::pink, "Reachable from your LAN", std::nullopt},
    };
}

// For example, port 3000 with others {3001, 24678, 9229} gives pills 3000 (prominent), 3001 and
// 24678.
std::vector<RunningPill> runningPills(const RowEntry& entry) {
    std::vector<int64_t> numbers{entry.port.port};
    numbers.insert(numbers.end(), entry.otherPorts.begin(), entry.otherPorts.end());
    std::vector<RunningPill> pills;
    for (int64_t number : firstItems(numbers, 3)) {
        pills.push_back({number, number == entry.port.port});
    }
    return pills;
}

std::optional<Health> runningCardHealth(const RowEntry& entry, const std::map<RowId, Health>& health) {
    if (!entry.isWeb) {
        return std::nullopt;
    }
    auto record = health.find(entry.id());
    // An unknown result is treated like a missing record: the card shows no dot.
    if (record == health.end() || record->second.kind() == Health::Kind::unknown) {
        return std::nullopt;
    }
    return record->second;
}

std::string eventSummary(const PortEvent& event) {
    std::string text = event.started ? "Started on " : "Stopped on ";
    std::vector<int64_t> ports = event.allPorts();
    for (size_t i = 0; i < ports.size(); ++i) {
        // Ports are joined by ", " in allPorts order; an empty list leaves just the prefix.
        text += (i ? ", " : "") + std::to_string(ports[i]);
    }
    return text;
}

std::string shortRelativeTime(Date date, Date now) {
    // Clamped at zero, so a date ahead of now reads "0 sec. ago".
    const auto seconds =
        std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::seconds>(now - date).count());
    if (seconds < 60) return std::to_string(seconds) + " sec. ago";
    if (seconds < 3600) return std::to_string(seconds / 60) + " min. ago";
    if (seconds < 86400) return std::to_string(seconds / 3600) + " hr. ago";
    const int64_t days = seconds / 86400;
    // Units are floored: 90000 s is 1 day, giving "1 day ago", and 700000 s is 8 days, giving "1
    // wk. ago".
    if (days < 7) return std::to_string(days) + (days == 1 ? " day ago" : " days ago");
    return std::to_string(days / 7) + " wk. ago";
}

int adaptiveColumnCount(double width, double minWidth, double spacing) {
    // n columns need n − 1 gaps, so adding one spacing to the width balances that. For example,
    // width 700, minWidth 200 and spacing 16 give 716 / 216 = 3.3, so 3 columns; tiny or zero
    // widths still give 1.
    return std::max(1, static_cast<int>((width + spacing) / (minWidth + spacing)));
}

} // namespace quaymark
