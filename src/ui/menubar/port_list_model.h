#pragma once

#include "discovery/listening_port.h"
#include "ui/kit/port_filter.h"
#include "ui/kit/row_entries.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quaymark {

class PortStore;

// The panel list's shared view state and the rules that need no drawing: the open and close
// resets, the list's height, the empty state.
struct PortListState {
    static constexpr double kWidth = 400;
    static constexpr double kRowHeight = 50;
    static constexpr double kSectionHeaderHeight = 28;
    static constexpr double kMaxListHeight = 440;

    std::optional<RowId> armedKill;
    std::optional<RowId> copied;
    std::optional<RowId> hovered;
    std::string query;
    PortFilter filter = PortFilter::all;
    bool armedStopAll = false;
    std::optional<RowId> selection;
    bool showRecent = false;
    bool showAllRecent = false;
    bool isRecordingHotKey = false;
    bool searchFocused = false;

    // The panel opened: focus goes to the search field, and the store refreshes once.
    // The panel closed: the transient marks go; search, chip, selection and the recent switches stay.
    void menuOpenChanged(bool open, const std::function<void()>& refresh,
                         const std::function<void()>& stopRecordingHotKey);
};

// What one update of the panel shows, derived once: the visible ports that match the search and
// those of them under the selected chip (the store's own records, valid until `ports` next
// changes), their sections in the order the list shows them, and the selected row.
struct PanelLists {
    std::vector<const ListeningPort*> searched;
    std::vector<const ListeningPort*> filtered;
    std::vector<PortSection> sections;
    std::optional<RowId> selectedId;
};
// `earlier` (the sections last shown, given up) lends its records, as portSections takes them.
PanelLists panelLists(const PortStore& store, const PortListState& state,
                      std::vector<PortSection> earlier = {});
// The selected row's id; while a search text stands and the selection is not listed, the first
// row's.
std::optional<RowId> selectedRowId(const std::vector<PortSection>& sections, const PortListState& state);

// The same lists one at a time, derived afresh from the store on every read, and the port the
// keyboard commands act on.
std::vector<ListeningPort> searchedPorts(const PortStore& store, const PortListState& state);
std::vector<ListeningPort> filteredPorts(const PortStore& store, const PortListState& state);
std::vector<RowEntry> navigableRows(const PortStore& store, const PortListState& state);
// The selected row's port; while a search text stands and the selection is not listed, the first
// row's port.
std::optional<ListeningPort> selectedPort(const PortStore& store, const PortListState& state);

// Rows and headers at their fixed heights plus the bottom padding, up to the most the list takes
// before it scrolls. One entry per section: its row count.
double listHeight(const std::vector<size_t>& rowsPerSection);
double listHeight(const std::vector<PortSection>& sections);

// The empty state: its symbol name, its message, and whether it offers to show system processes.
struct EmptyState {
    std::string symbol;
    std::string message;
    bool showsSystemProcessesLink = false;
    bool operator==(const EmptyState&) const = default;
};
EmptyState emptyState(const std::string& query, bool showAll);

} // namespace quaymark
