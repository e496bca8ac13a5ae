/*
 * Builds the sidebar's rows and count badges from the port sections, the watched port numbers and
 * the stack and site counts, and the footer's shortcut reminder. The counting helpers feed
 * sections(), which lays out three fixed sections in sidebar order. The code only reads its
 * inputs, so the same inputs give the same sections.
 */
#include "ui/window/parts/sidebar_model.h"

#include <algorithm>

namespace quaymark::Sidebar {

int64_t totalRows(const std::vector<PortSection>& groups) {
    int64_t total = 0;
    for (const auto& section : groups)
        total += static_cast<int64_t>(section.rows.size());
    return total;
}

// Sections are searched in order, so a duplicate group after the first is ignored.
int64_t count(const std::vector<PortSection>& groups, PortGroup group) {
    const auto found =
        std::find_if(groups.begin(), groups.end(), [&](const PortSection& s) { return s.group == group; });
    return found == groups.end() ? 0 : static_cast<int64_t>(found->rows.size());
}

// For example, a row on port 3000 that also listens on 3001 counts as watched when only 3001 is
// watched.
bool isWatched(const RowEntry& row, const std::set<int64_t>& watchedPorts) {
    if (watchedPorts.contains(row.port.port)) return true;
    return std::any_of(row.otherPorts.begin(), row.otherPorts.end(),
                       [&](int64_t port) { return watchedPorts.contains(port); });
}

int64_t watchedCount(const std::vector<PortSection>& groups, const std::set<int64_t>& watchedPorts) {
    int64_t total = 0;
    for (const auto& section : groups)
        for (const auto& row : section.rows)
            if (isWatched(row, watchedPorts)) ++total;
    return total;
}

std::vector<Section> sections(const std::vector<PortSection>& groups, const std::set<int64_t>& watchedPorts,
                              int64_t stackCount, int64_t siteCount) {
    // A count of 0 draws no badge, so the overview and activity rows never show one.
    Section top{"", {{SidebarItem::overview(), 0}}};
    Section ports{"Ports", {{SidebarItem::allPorts(), totalRows(groups)}}};
    // The group rows follow PortGroup::allCases() order. A group with no section still gets a row,
    // with count 0.
    for (PortGroup group : PortGroup::allCases())
        ports.rows.push_back({SidebarItem::group(group), count(groups, group)});
    ports.rows.push_back({SidebarItem::watched(), watchedCount(groups, watchedPorts)});
    Section workspace{"Workspace", {{SidebarItem::stacks(), stackCount}}};
    // The stacks row is always present, while the sites row is left out when siteCount is 0 or
    // negative.
    if (siteCount >= 1) workspace.rows.push_back({SidebarItem::sites(), siteCount});
    workspace.rows.push_back({SidebarItem::activity(), 0});
    return {std::move(top), std::move(ports), std::move(workspace)};
}

ShortcutReminder shortcutReminder(const ShortcutHint& shortcut) {
    // While the shortcut works, only its caps show and the text and help stay empty. Otherwise
    // there are no caps and the problem texts take their place.
    if (shortcut.isPromised()) return {shortcut.caps, "", ""};
    return {{}, shortcut.shortProblem(), shortcut.problem("in Settings")};
}

} // namespace quaymark::Sidebar
