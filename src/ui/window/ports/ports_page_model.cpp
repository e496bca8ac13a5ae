/*
 * Keeps the ports page's view state on top of a shared store and a selection owned by the caller.
 * groups holds the current sections, and the query methods flatten them into entries or ids in
 * list order. Key presses enter through keyPressed, which checks list focus and held-key repeats
 * before mapping arrows to moveSelection, Enter to openSelected and Ctrl+Backspace to kill. kill
 * needs two presses on the same row: the first arms it and starts a timer that disarms it, and the
 * second stops the port. copy marks a row as copied until its own timer clears the mark.
 */
#include "ui/window/ports/ports_page_model.h"

#include "discovery/unicode_text.h"
#include "store/port_store.h"

#include <algorithm>

namespace quaymark {

std::shared_ptr<PortsPageModel> PortsPageModel::create(std::shared_ptr<PortStore> store,
                                                       Observed<std::optional<RowId>>& selection,
                                                       std::string emptyMessage) {
    // The constructor is private, so std::make_shared cannot reach it and the object is built with
    // new here instead.
    return std::shared_ptr<PortsPageModel>(
        new PortsPageModel(std::move(store), selection, std::move(emptyMessage)));
}

// Both timers are built from store_->executor(), which works because store_ is declared, and so
// initialized, before armedKillTimer_ and copiedTimer_.
PortsPageModel::PortsPageModel(std::shared_ptr<PortStore> store, Observed<std::optional<RowId>>& selection,
                               std::string emptyMessage)
    : store_(std::move(store)), selection_(&selection), emptyMessage_(std::move(emptyMessage)),
      armedKillTimer_(store_->executor(), timing::kStopArmed),
      copiedTimer_(store_->executor(), timing::kCopied) {}

std::vector<RowEntry> PortsPageModel::allEntries() const {
    std::vector<RowEntry> rows;
    for (const auto& section : groups.get())
        rows.insert(rows.end(), section.rows.begin(), section.rows.end());
    return rows;
}

// Gives nullopt both when nothing is selected and when the selected id is in no current section,
// for example after its row left the latest scan while the window kept the id.
std::optional<RowEntry> PortsPageModel::selectedEntry() const {
    const auto& selected = selection_->get();
    if (!selected) return std::nullopt;
    for (const auto& section : groups.get())
        for (const auto& row : section.rows)
            if (row.id() == *selected) return row;
    return std::nullopt;
}

std::vector<RowId> PortsPageModel::rowIds() const {
    std::vector<RowId> ids;
    for (const auto& section : groups.get())
        for (const auto& row : section.rows)
            ids.push_back(row.id());
    return ids;
}

void PortsPageModel::select(const RowEntry& entry) {
    *selection_ = std::optional<RowId>(entry.id());
    armedKill = std::nullopt;
    listFocused = true;
}

PortsPageModel::KeyResult PortsPageModel::moveSelection(int step) {
    const auto ids = rowIds();
    if (ids.empty()) return KeyResult::ignored;
    const auto count = static_cast<int>(ids.size());
    // With no selection, Down starts at the first row and Up at the last.
    int index = step > 0 ? 0 : count - 1;
    const auto& selected = selection_->get();
    if (selected) {
        // The new index is clamped to the list: with three rows, Down on index 2 stays at 2, and
        // Up on index 0 stays at 0.
        if (auto it = std::find(ids.begin(), ids.end(), *selected); it != ids.end())
            index = std::min(count - 1, std::max(static_cast<int>(it - ids.begin()) + step, 0));
    }
    *selection_ = std::optional<RowId>(ids[static_cast<size_t>(index)]);
    // Moving the selection drops any armed stop, so a Confirm never carries over to another row.
    armedKill = std::nullopt;
    listFocused = true;
    return KeyResult::handled;
}

PortsPageModel::KeyResult PortsPageModel::openSelected() {
    const auto entry = selectedEntry();
    // Rows that are not web rows report ignored, so Enter goes on to the window.
    if (!entry || !entry->isWeb) return KeyResult::ignored;
    store_->openInBrowser(entry->port);
    return KeyResult::handled;
}

PortsPageModel::KeyResult PortsPageModel::deleteKeyPressed(bool control) {
    // Plain Backspace is left to the window; only Ctrl+Backspace stops a row.
    if (!control) return KeyResult::ignored;
    const auto entry = selectedEntry();
    if (!entry) return KeyResult::ignored;
    kill(entry->port);
    return KeyResult::handled;
}

PortsPageModel::KeyResult PortsPageModel::keyPressed(Key key, KeyPhase phase, bool control) {
    if (!listFocused.get()) return KeyResult::ignored;
    if (heldKey_.swallows(int(key), phase == KeyPhase::repeat)) return KeyResult::handled;
    // Auto-repeats that heldKey_ does not swallow are ignored, so holding a key acts only on its
    // first press.
    if (phase != KeyPhase::down) return KeyResult::ignored;
    switch (key) {
    case Key::down:
        return moveSelection(1);
    case Key::up:
        return moveSelection(-1);
    case Key::enter:
        return openSelected();
    case Key::backspace:
        if (deleteKeyPressed(control) == KeyResult::ignored) return KeyResult::ignored;
        // Only a Backspace that armed or stopped a row is handed to heldKey_.took; arrows and
        // Enter are not.
        heldKey_.took(int(key));
        return KeyResult::handled;
    }
    return KeyResult::ignored;
}

void PortsPageModel::kill(const ListeningPort& port) {
    const RowId id = port.id();
    // A second press on the armed id clears the arm and passes the result of store_->stop to
    // store_->start.
    if (armedKill.get() == id) {
        armedKill = std::nullopt;
        store_->start(store_->stop(port));
        return;
    }
    // Arming replaces any armed id, so at most one row is armed at a time.
    armedKill = std::optional<RowId>(id);
    // The latest arming's timer is the only one: an earlier one, of this row or another, cuts
    // nothing short.
    armedKillTimer_.restart([this, id] {
        if (armedKill.get() == id) armedKill = std::nullopt;
    });
}

void PortsPageModel::copy(const ListeningPort& port) {
    store_->copyURL(port);
    const RowId id = port.id();
    copied = std::optional<RowId>(id);
    // The id check keeps an earlier timer from clearing a mark that a later copy moved to another
    // row.
    copiedTimer_.start([this, id] {
        if (copied.get() == id) copied = std::nullopt;
    });
}

std::string sectionTitle(PortGroup group) {
    return uppercased(group.rawValue());
}

} // namespace quaymark
