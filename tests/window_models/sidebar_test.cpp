/*
 * Checks the sidebar's fixed items, its section layout with badge counts, and the footer's
 * shortcut reminder. SidebarItem values are compared against a table of titles and icons and must
 * hash alike when equal; Sidebar::sections is given port groups, watched port numbers and stack
 * and site counts, and shape() flattens its output into titles and badges so whole layouts compare
 * at once. shortcutReminder maps each hot key registration state to the keys shown, a short text
 * and a help text.
 */
#include "ui/window/parts/sidebar_item.h"
#include "ui/window/parts/sidebar_model.h"

#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

namespace quaymark {

namespace {

TEST(SidebarItem, TitlesAndSymbolsAreDistinctAndEqualValuesHashAlike) {
    // Nine items in all; each must have its own non-empty title and its own icon, and the
    // unordered set shows no two compare equal.
    const auto all = SidebarItem::allValues();
    std::set<std::string> titles;
    std::set<std::string_view> icons;
    std::unordered_set<SidebarItem> distinct(all.begin(), all.end());
    for (const auto& item : all) {
        titles.insert(item.title());
        icons.insert(item.icon());
        // A copy must hash the same as the original, which std::unordered_set relies on.
        EXPECT_EQ(std::hash<SidebarItem>{}(item), std::hash<SidebarItem>{}(SidebarItem(item)));
    }
    EXPECT_EQ(titles.size(), 9u);
    EXPECT_EQ(icons.size(), 9u);
    EXPECT_EQ(distinct.size(), 9u);
    EXPECT_FALSE(titles.contains(""));

    // Group items are equal when built from the same group, and differ across groups and from All
    // Ports.
    EXPECT_EQ(SidebarItem::group(PortGroup::web), SidebarItem::group(PortGroup::web));
    EXPECT_NE(SidebarItem::group(PortGroup::web), SidebarItem::group(PortGroup::services));
    EXPECT_NE(SidebarItem::group(PortGroup::web), SidebarItem::allPorts());
    // With no current item the sidebar falls back to Overview.
    EXPECT_EQ(currentItem(std::nullopt), SidebarItem::overview());

    const std::vector<std::pair<SidebarItem, std::pair<std::string, std::string>>> table = {
        {SidebarItem::overview(), {"Overview", "house"}},
        {SidebarItem::allPorts(), {"All Ports", "network"}},
        {SidebarItem::group(PortGroup::web), {"Web", "globe"}},
        {SidebarItem::group(PortGroup::services), {"Databases & Services", "cylinder"}},
        {SidebarItem::group(PortGroup::other), {"Other", "puzzlepiece"}},
        {SidebarItem::watched(), {"Watched", "bell"}},
        {SidebarItem::stacks(), {"Stacks", "square.stack.3d.up"}},
        {SidebarItem::sites(), {"Sites", "link"}},
        {SidebarItem::activity(), {"Activity", "clock"}},
    };
    for (const auto& [item, expected] : table) {
        EXPECT_EQ(item.title(), expected.first);
        EXPECT_EQ(item.icon(), expected.second);
    }
}

// Minimal listening port: only pid, port number and command are set.
ListeningPort port(int32_t pid, int64_t number) {
    ListeningPort p;
    p.pid = pid;
    p.port = number;
    p.command = "node";
    return p;
}

// (item title, badge) per row, one list per section.
using Shape = std::vector<std::pair<std::string, std::vector<std::pair<std::string, int64_t>>>>;

// Flattens sections into (section title, [(item title, badge)]) so a whole sidebar can be compared
// with one EXPECT_EQ.
Shape shape(const std::vector<Sidebar::Section>& sections) {
    Shape out;
    for (const auto& section : sections) {
        auto& rows = out.emplace_back(section.title, std::vector<std::pair<std::string, int64_t>>{}).second;
        for (const auto& row : section.rows)
            rows.emplace_back(row.item.title(), row.count);
    }
    return out;
}

TEST(SidebarRows, BadgesCountRowsNotPorts) {
    // One process on 3000 and 3001 in the web section, one service, one other process.
    const std::vector<PortSection> groups = {
        {PortGroup::web, {{port(10, 3000), {3001}, true}}},
        {PortGroup::services, {{port(20, 5432), {}, false}}},
        {PortGroup::other, {{port(30, 9000), {}, false}, {port(31, 9100), {}, false}}},
    };
    struct Case {
        const char* name;
        std::vector<PortSection> groups;
        std::set<int64_t> watched;
        int64_t stacks;
        int64_t sites;
        Shape expected;
    };
    // In the second case All Ports is 4 because the four rows count, not the five ports; the web
    // row on 3000 and 3001 counts once under Web and once under Watched. Stacks shows even at
    // zero, while the Sites row is left out in the cases with no sites.
    const std::vector<Case> cases = {
        {"no ports, no stacks, no sites",
         {},
         {3000},
         0,
         0,
         {{"", {{"Overview", 0}}},
          {"Ports",
           {{"All Ports", 0}, {"Web", 0}, {"Databases & Services", 0}, {"Other", 0}, {"Watched", 0}}},
          {"Workspace", {{"Stacks", 0}, {"Activity", 0}}}}},
        {"both ports of one row watched count once",
         groups,
         {3000, 3001},
         2,
         1,
         {{"", {{"Overview", 0}}},
          {"Ports",
           {{"All Ports", 4}, {"Web", 1}, {"Databases & Services", 1}, {"Other", 2}, {"Watched", 1}}},
          {"Workspace", {{"Stacks", 2}, {"Sites", 1}, {"Activity", 0}}}}},
        {"a watched other port counts; a watched port not listening does not",
         {groups[0]},
         {3001, 8080},
         1,
         0,
         {{"", {{"Overview", 0}}},
          {"Ports",
           {{"All Ports", 1}, {"Web", 1}, {"Databases & Services", 0}, {"Other", 0}, {"Watched", 1}}},
          {"Workspace", {{"Stacks", 1}, {"Activity", 0}}}}},
    };
    // sections takes the groups, the watched numbers, the stack count and the site count, in that
    // order.
    for (const auto& c : cases)
        EXPECT_EQ(shape(Sidebar::sections(c.groups, c.watched, c.stacks, c.sites)), c.expected) << c.name;
}

// The footer reminds of the keys only while they work; otherwise a short text says what is wrong
// and its help what to do.
TEST(Sidebar, TheShortcutReminderShowsOnlyKeysThatWork) {
    using R = HotKeyRegistration;
    // In the taken message the key names are joined with "+", giving "Ctrl+Alt+P".
    const std::vector<std::string> keys{"Ctrl", "Alt", "P"};
    struct Case {
        R registration;
        Sidebar::ShortcutReminder expected;
    } cases[] = {
        {R::pending, {keys, "", ""}},
        {R::registered, {keys, "", ""}},
        {R::taken,
         {{},
          "Shortcut taken",
          "Ctrl+Alt+P is already used by another app. Choose another shortcut in Settings."}},
        {R::noService, {{}, "No global shortcut", shortcut_texts::kNoService}},
    };
    // Pending and registered both show the keys with empty texts; taken and noService drop the
    // keys and explain instead.
    for (const auto& c : cases)
        EXPECT_EQ(Sidebar::shortcutReminder({keys, c.registration}), c.expected) << int(c.registration);
}

} // namespace

} // namespace quaymark
