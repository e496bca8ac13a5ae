/*
 * Builds what the menu bar panel shows, from the store and the panel's state. portRowModel gathers
 * one port row's flags, badges, health dot, port tags and button texts. The stack helpers word a
 * stack's command count and tooltip. The recent-activity helpers trim the event list, size its
 * view, title its toggle and turn event days into keyed lines.
 */
#include "ui/menubar/panel_rows_model.h"

#include "discovery/unicode_text.h"
#include "store/port_store.h"
#include "ui/kit/port_badges.h"
#include "ui/kit/row_text.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

namespace quaymark {

namespace {
// The badge colour of agents other than Codex.
constexpr Color kAgentOrange = Color::srgb(0xD97857);

// The agent badge comes first, then the store's badges in portBadges order. The agent name matches
// "codex" in any case, e.g. "CodeX-cli" gets the OpenAI logo in the primary colour; every other
// agent gets the Claude logo in orange.
std::vector<RowBadge> badges(const ListeningPort& port, const PortStore& store) {
    std::vector<RowBadge> out;
    if (port.agent) {
        std::string lower = *port.agent;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        bool openai = lower.find("codex") != std::string::npos;
        auto help = "Started by " + displayText(*port.agent);
        out.push_back({openai ? "logo-openai" : "logo-claude",
                       openai ? Color(NamedColor::primary) : kAgentOrange, help, help});
    }
    for (const PortBadge& badge : portBadges(store, port))
        out.push_back({badge.symbol, badge.color, badge.help, badge.accessibilityLabel});
    return out;
}
} // namespace

// Works out the selection for each call; when building many rows, pass the selectedId worked out
// once instead.
PortRowModel portRowModel(const RowEntry& entry, const PortStore& store, const PortListState& state) {
    const auto selected = selectedPort(store, state);
    return portRowModel(entry, store, state, selected ? std::optional(selected->id()) : std::nullopt);
}

PortRowModel portRowModel(const RowEntry& entry, const PortStore& store, const PortListState& state,
                          const std::optional<RowId>& selectedId) {
    PortRowModel row;
    const auto& port = entry.port;
    row.id = entry.id();
    row.isArmed = state.armedKill == row.id;
    row.showsActions = state.hovered == row.id || selectedId == row.id || row.isArmed;
    row.isCopied = state.copied == row.id;
    row.badges = badges(port, store);
    // Only web entries get a dot, and only once their health is known.
    if (entry.isWeb) {
        const auto& health = store.health.get();
        if (auto it = health.find(row.id); it != health.end() && it->second.kind() != Health::Kind::unknown)
            row.healthDot = it->second;
    }
    std::vector<int64_t> numbers{port.port};
    // While the actions show, only the main port is tagged so the buttons have room. For port 3000
    // with others 3001 and 3002, the idle tags are 3000, 3001, 3002 and the active tag is 3000
    // alone.
    if (!row.showsActions) numbers.insert(numbers.end(), entry.otherPorts.begin(), entry.otherPorts.end());
    row.tags = portTags(numbers);
    row.collapsedTags = portTags(numbers, 1);
    row.copyTitle = copyActionTitle(port, entry.isWeb, row.isCopied);
    row.copySymbol = row.isCopied ? "checkmark" : "doc.on.doc";
    row.stopTitle = stopActionLabel(port);
    row.armedTitle = armedStopLabel(port);
    return row;
}

std::string stackCommandCount(const Stack& stack) {
    auto n = stack.commands.size();
    // Gives "1 command" or "3 commands".
    return std::to_string(n) + " command" + (n == 1 ? "" : "s");
}

std::string stackTooltip(const Stack& stack) {
    std::string out;
    for (const auto& command : stack.commands)
        out += (out.empty() ? "" : "\n") + displayText(command.args);
    return out;
}

std::vector<PortEvent> shownEvents(const std::vector<PortEvent>& events, bool showAll) {
    // With 10 events, 6 are shown, or all 10 when showAll is set, since the many limit is 30.
    size_t n = std::min(events.size(), showAll ? RecentModel::kManyEvents : RecentModel::kFewEvents);
    return {events.begin(), events.begin() + long(n)};
}

double recentListHeight(size_t events, size_t days) {
    // For 5 events over 2 days: 38×5 + 22×2 = 234. For 6 events over 1 day: 250, capped to 240.
    return std::min(RecentModel::kMaxHeight,
                    RecentModel::kEventHeight * double(events) + RecentModel::kDayHeight * double(days));
}

std::optional<std::string> showAllTitle(size_t storedEvents, bool showAll) {
    if (storedEvents <= RecentModel::kFewEvents) return std::nullopt;
    if (showAll) return "Show less";
    // The count is capped at the many limit, so 45 stored events read "Show all (30)".
    return "Show all (" + std::to_string(std::min(storedEvents, RecentModel::kManyEvents)) + ")";
}

std::vector<RecentLine> recentLines(const std::vector<EventDay>& days) {
    std::vector<RecentLine> lines;
    std::unordered_map<std::string, int> seen;
    for (const EventDay& day : days) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(day.day.time_since_epoch());
        // A day label is keyed by its date in epoch seconds and has no event.
        lines.push_back({"day " + std::to_string(seconds.count()), day.day, nullptr});
        for (const PortEvent& event : day.events) {
            std::string key = event.id.uuidString();
            // The first sighting of an id keeps the plain key, the second gets " 2", the third "
            // 3". The event pointers point into days, so days must outlive the lines.
            if (const int turn = seen[key]++; turn > 0) key += " " + std::to_string(turn + 1);
            lines.push_back({std::move(key), day.day, &event});
        }
    }
    return lines;
}

} // namespace quaymark
