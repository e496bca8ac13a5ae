#pragma once

#include "ui/kit/row_entries.h"
#include "ui/kit/shortcut_hint.h"
#include "ui/window/parts/sidebar_item.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace quaymark {

// What the sidebar lists: its rows under their headers, with count badges. Pure, so the counts are
// tested without a display.
namespace Sidebar {

struct Row {
    SidebarItem item;
    int64_t count = 0; // 0 draws no badge

    bool operator==(const Row&) const = default;
};

struct Section {
    std::string title; // empty for the rows above the first header
    std::vector<Row> rows;

    bool operator==(const Section&) const = default;
};

// Rows (processes per section), not ports.
int64_t totalRows(const std::vector<PortSection>& groups);
// The rows of the first section of that group; 0 when it is absent.
int64_t count(const std::vector<PortSection>& groups, PortGroup group);
// Rows with at least one watched port; each row counts once.
int64_t watchedCount(const std::vector<PortSection>& groups, const std::set<int64_t>& watchedPorts);
// Whether one of the row's ports is watched.
bool isWatched(const RowEntry& row, const std::set<int64_t>& watchedPorts);

// The top row, then "Ports" and "Workspace"; "Sites" only when there are sites.
std::vector<Section> sections(const std::vector<PortSection>& groups, const std::set<int64_t>& watchedPorts,
                              int64_t stackCount, int64_t siteCount);

// The footer's fixed texts.
inline constexpr const char* kLiveTitle = "Live";
inline constexpr const char* kLiveDetail = "Scanning every 2s";
inline constexpr const char* kSettingsHelp = "Settings (Ctrl+,)";
inline constexpr const char* kTrayHint = "Tray";

// The footer's reminder of the global shortcut: its caps while they work, else a short text whose
// help says why and what to do instead.
struct ShortcutReminder {
    std::vector<std::string> caps;
    std::string text;
    std::string help;

    bool operator==(const ShortcutReminder&) const = default;
};
ShortcutReminder shortcutReminder(const ShortcutHint& shortcut);

} // namespace Sidebar

} // namespace quaymark
