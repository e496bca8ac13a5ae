#pragma once

#include "async/clock.h"
#include "discovery/health.h"
#include "store/port_event.h"
#include "store/stack.h"
#include "ui/kit/activity_sessions.h"
#include "ui/kit/calendar_days.h"
#include "ui/kit/color.h"
#include "ui/kit/row_entries.h"
#include "ui/kit/row_text.h"
#include "ui/menubar/port_list_model.h"

#include <optional>
#include <string>
#include <vector>

namespace quaymark {

class PortStore;

// A small badge beside a row's title: the agent that started the port, then the port's badges.
struct RowBadge {
    std::string image; // a logo name or a symbol name
    Color color = NamedColor::primary;
    std::string help;
    std::string accessibilityLabel;
    bool operator==(const RowBadge&) const = default;
};

// Everything a panel row shows, from its entry, the store and the panel's state.
struct PortRowModel {
    RowId id;
    bool isArmed = false;
    bool showsActions = false;
    bool isCopied = false;
    std::vector<RowBadge> badges;
    std::optional<Health> healthDot;
    std::vector<PortTag> tags;
    // The same numbers with all but the first in the overflow tag, for a row short of room.
    std::vector<PortTag> collapsedTags;
    std::string copyTitle;
    std::string copySymbol;
    std::string stopTitle;  // the unarmed button's title and help
    std::string armedTitle; // "Stop" or "Kill" on the armed capsule

    bool operator==(const PortRowModel&) const = default;
};

// selectedId: the panel's selected row (selectedRowId), worked out once for all rows.
PortRowModel portRowModel(const RowEntry& entry, const PortStore& store, const PortListState& state,
                          const std::optional<RowId>& selectedId);
PortRowModel portRowModel(const RowEntry& entry, const PortStore& store, const PortListState& state);

// Stacks section.
std::string stackCommandCount(const Stack& stack);
std::string stackTooltip(const Stack& stack);

// Recent activity.
struct RecentModel {
    static constexpr size_t kFewEvents = 6;
    static constexpr size_t kManyEvents = 30;
    static constexpr double kEventHeight = 38;
    static constexpr double kDayHeight = 22;
    static constexpr double kMaxHeight = 240;
};
std::vector<PortEvent> shownEvents(const std::vector<PortEvent>& events, bool showAll);
double recentListHeight(size_t events, size_t days);
// "Show less", "Show all (N)", or nothing while fewer than seven events are stored.
std::optional<std::string> showAllTitle(size_t storedEvents, bool showAll);

// One line of the recent list, in order: a day's label, then that day's events. Each has the key
// it is kept by across updates: the day, or the event's id (an id seen before on the list gets
// the number of its turn, so no two lines share a key).
struct RecentLine {
    std::string key;
    Date day;
    const PortEvent* event = nullptr; // into the days given; none for a day's label
};
std::vector<RecentLine> recentLines(const std::vector<EventDay>& days);

} // namespace quaymark
