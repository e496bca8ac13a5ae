/*
 * Carries out the panel's commands on a shared PortListState and a PortStore, and derives the
 * texts and chips the panel shows. handleKey sends the search field's keys to selection moves,
 * opening, and letter or delete commands; each state change calls changed(). The kill and
 * stop-visible actions take two presses: the first arms them, the second acts, and a TimedState
 * clears the arming after timing::kStopArmed. Copy feedback clears the same way after
 * timing::kCopied. The free functions compute which filter chips have matches and how many
 * distinct processes stop-visible would stop.
 */
#include "ui/menubar/panel_commands_model.h"

#include "async/executor.h"
#include "store/port_store.h"
#include "ui/kit/row_entries.h"

#include <algorithm>

namespace quaymark {

// The state is held by reference, so it must outlive this object; the three timers run on the
// given executor.
PanelCommands::PanelCommands(Executor& executor, std::shared_ptr<PortStore> store, PortListState& state)
    : store_(std::move(store)), state_(state), armedKill_(executor, timing::kStopArmed),
      armedStopAll_(executor, timing::kStopArmed), copied_(executor, timing::kCopied) {}

KeyResult PanelCommands::handleKey(const KeyPress& press) {
    // Checked before any case, so a key marked through took() below can be claimed here before it
    // acts again.
    if (heldKey_.swallows(press.key, press.repeat)) return KeyResult::handled;
    switch (press.key) {
    case KeyPress::down:
        return moveSelection(+1);
    case KeyPress::up:
        return moveSelection(-1);
    case KeyPress::returnKey:
        return handleReturnKey();
    case KeyPress::backspace:
        // Only a press arms or stops; the repeats of a press that went to the field stay its own.
        return press.repeat ? KeyResult::ignored : handleDeleteKey(press.command);
    case KeyPress::character:
        // Letters act on the first press only; held ones type.
        return press.repeat ? KeyResult::ignored : handleLetterKey(press.characters);
    }
    return KeyResult::ignored;
}

// Flattens the rows of every section in display order. With no selection, down picks the first row
// and up picks the last.
KeyResult PanelCommands::moveSelection(int delta) {
    const PanelLists lists = panelLists(*store_, state_);
    std::vector<RowId> rows;
    for (const auto& section : lists.sections)
        for (const auto& row : section.rows)
            rows.push_back(row.id());
    if (rows.empty()) return KeyResult::ignored;
    int count = int(rows.size());
    int index = delta >= 1 ? 0 : count - 1;
    if (lists.selectedId) {
        auto it = std::find(rows.begin(), rows.end(), *lists.selectedId);
        // Clamped at the ends: with 5 rows and row 4 selected, +1 stays at 4. A selection that is
        // no longer listed starts over from the end that the direction gives.
        if (it != rows.end()) index = std::clamp(int(it - rows.begin()) + delta, 0, count - 1);
    }
    state_.selection = rows[size_t(index)];
    // Moving the selection disarms any pending kill.
    state_.armedKill.reset();
    changed();
    return KeyResult::handled;
}

KeyResult PanelCommands::handleReturnKey() {
    auto port = selectedPort(*store_, state_);
    // Return opens only ports the store counts as web.
    if (!port || !store_->isWeb(*port)) return KeyResult::ignored;
    store_->openInBrowser(*port);
    return KeyResult::handled;
}

KeyResult PanelCommands::handleDeleteKey(bool command) {
    auto port = selectedPort(*store_, state_);
    // Needs the command modifier, so a plain Backspace stays with the search field.
    if (!command || !port) return KeyResult::ignored;
    heldKey_.took(KeyPress::backspace);
    armOrKill(*port);
    return KeyResult::handled;
}

KeyResult PanelCommands::handleLetterKey(const std::string& characters) {
    // Letters act only with an empty query and an explicit selection, so typing a search never
    // triggers them.
    if (!state_.query.empty() || !state_.selection) return KeyResult::ignored;
    auto port = selectedPort(*store_, state_);
    if (!port) return KeyResult::ignored;
    std::string c = characters;
    // Lowercased so that o, t and k also work with Shift.
    std::transform(c.begin(), c.end(), c.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
    if (c == "o" && store_->isWeb(*port)) {
        store_->openInBrowser(*port);
        return KeyResult::handled;
    }
    if (c == "t" && port->hostApp) {
        store_->activateHostApp(*port);
        return KeyResult::handled;
    }
    if (c == "k") {
        heldKey_.took(KeyPress::character);
        armOrKill(*port);
        return KeyResult::handled;
    }
    return KeyResult::ignored;
}

// A first exit clears the query and the selection; only a second one, with the query empty, asks
// to close.
bool PanelCommands::exitCommand() {
    if (state_.query.empty()) return true;
    state_.query.clear();
    state_.selection.reset();
    changed();
    return false;
}

void PanelCommands::armOrKill(const ListeningPort& port) {
    const RowId id = port.id();
    // A second press on the armed row disarms it and hands the result of stop to start.
    if (state_.armedKill == id) {
        state_.armedKill.reset();
        store_->start(store_->stop(port));
        changed();
        return;
    }
    state_.armedKill = id;
    changed();
    // The latest arming's timer is the only one: an earlier one, of this row or another, cuts
    // nothing short.
    armedKill_.restart([this, id] {
        if (state_.armedKill == id) state_.armedKill.reset();
        changed();
    });
}

// The selection is dropped because the selected row may not pass the new filter.
void PanelCommands::pickChip(PortFilter filter) {
    state_.filter = filter;
    state_.selection.reset();
    changed();
}

void PanelCommands::resetFilterIfGone(const std::vector<PortFilter>& available) {
    // Calls changed() only when the filter actually falls back.
    if (std::find(available.begin(), available.end(), state_.filter) != available.end()) return;
    state_.filter = PortFilter::all;
    changed();
}

void PanelCommands::stopAllTapped() {
    // The first tap arms and starts the disarm timer; a tap while armed stops the filtered ports
    // at once.
    if (!state_.armedStopAll) {
        state_.armedStopAll = true;
        changed();
        // Whatever happened meanwhile, an earlier press's timer disarms.
        armedStopAll_.start([this] {
            state_.armedStopAll = false;
            changed();
        });
        return;
    }
    state_.armedStopAll = false;
    store_->start(store_->stopAll(filteredPorts(*store_, state_)));
    changed();
}

void PanelCommands::copyAddress(const ListeningPort& port) {
    const RowId id = port.id();
    store_->copyURL(port);
    state_.copied = id;
    changed();
    // The timer clears the mark only if it still names this row, but it calls changed() either
    // way.
    copied_.start([this, id] {
        if (state_.copied == id) state_.copied.reset();
        changed();
    });
}

void PanelCommands::hoverChanged(bool inside, const RowId& id) {
    // Entering while the menu is closed is ignored.
    if (inside && !store_->isMenuOpen.get()) return; // closing cleared it, and it stays clear
    if (inside) {
        state_.hovered = id;
    } else if (state_.hovered == id) {
        state_.hovered.reset();
    } else {
        return;
    }
    changed();
}

std::vector<PortFilter> availableChips(const PortStore& store, const PortListState& state) {
    return availableChips(panelLists(store, state).searched, store);
}

std::vector<PortFilter> availableChips(const std::vector<const ListeningPort*>& searched,
                                       const PortStore& store) {
    // all always comes first; each other chip is added, in allCases order, when at least one
    // searched port matches it.
    std::vector<PortFilter> chips{PortFilter::all};
    for (auto chip : PortFilter::allCases()) {
        if (chip == PortFilter::all) continue;
        if (std::any_of(searched.begin(), searched.end(),
                        [&](const ListeningPort* p) { return chip.matches(*p, store); }))
            chips.push_back(chip);
    }
    return chips;
}

std::vector<PortFilter> availableChips(const std::vector<const ListeningPort*>& searched,
                                       const std::vector<PortSection>& sectionsOfAll) {
    // A chip's ports are its section's (web, services, other), so the sections grouped already
    // tell which have any, without grouping every port again.
    std::vector<PortFilter> chips{PortFilter::all};
    // Agents are any searched ports with an agent; the other three chips follow from the groups
    // present among the sections.
    if (std::any_of(searched.begin(), searched.end(),
                    [](const ListeningPort* p) { return p->agent.has_value(); }))
        chips.push_back(PortFilter::agents);
    const auto has = [&](PortGroup group) {
        return std::any_of(sectionsOfAll.begin(), sectionsOfAll.end(),
                           [&](const PortSection& section) { return section.group == group; });
    };
    if (has(PortGroup::web)) chips.push_back(PortFilter::web);
    if (has(PortGroup::services)) chips.push_back(PortFilter::services);
    if (has(PortGroup::other)) chips.push_back(PortFilter::other);
    return chips;
}

size_t stoppableCount(const PortStore& store, const PortListState& state, int32_t ownPID) {
    return stoppableCount(panelLists(store, state).filtered, ownPID);
}

size_t stoppableCount(const std::vector<const ListeningPort*>& filtered, int32_t ownPID) {
    std::vector<int32_t> pids;
    pids.reserve(filtered.size());
    for (const ListeningPort* port : filtered)
        if (PortStore::stopsWithStopAll(*port, ownPID)) pids.push_back(port->pid);
    // Sorting and then unique leave one entry per process: pids 42, 42 and 7 count as 2.
    std::sort(pids.begin(), pids.end());
    return size_t(std::unique(pids.begin(), pids.end()) - pids.begin());
}

std::string stopAllTitle(size_t count, bool armed) {
    // Armed with 3 gives "Stop 3?"; unarmed gives "Stop Visible".
    return armed ? "Stop " + std::to_string(count) + "?" : "Stop Visible";
}

std::string stopAllHelp(size_t count, bool armed) {
    if (!armed) return "Stop every dev process shown (services, containers and system processes are skipped)";
    // A count of 1 reads "process" and any other count reads "processes".
    return "Click again to stop " + std::to_string(count) + " process" + (count == 1 ? "" : "es");
}

} // namespace quaymark
