#include "ui/menubar/port_list_model.h"

#include "store/port_store.h"
#include "ui/kit/port_filter.h"

#include <algorithm>

namespace quaymark {

void PortListState::menuOpenChanged(bool open, const std::function<void()>& refresh,
                                    const std::function<void()>& stopRecordingHotKey) {
    if (open) {
        searchFocused = true;
        refresh();
        return;
    }
    armedKill.reset();
    armedStopAll = false;
    hovered.reset();
    stopRecordingHotKey();
    isRecordingHotKey = false;
}

namespace {

std::vector<const ListeningPort*> searchedInPlace(const PortStore& store, const PortListState& state) {
    std::vector<const ListeningPort*> out;
    for (const ListeningPort* port : store.visiblePortsInPlace())
        if (matchesSearch(*port, state.query)) out.push_back(port);
    return out;
}

std::vector<const ListeningPort*> filteredInPlace(const std::vector<const ListeningPort*>& searched,
                                                  const PortStore& store, const PortListState& state) {
    std::vector<const ListeningPort*> out;
    for (const ListeningPort* port : searched)
        if (state.filter.matches(*port, store)) out.push_back(port);
    return out;
}

std::vector<ListeningPort> copied(const std::vector<const ListeningPort*>& ports) {
    std::vector<ListeningPort> out;
    out.reserve(ports.size());
    for (const ListeningPort* port : ports)
        out.push_back(*port);
    return out;
}

} // namespace

PanelLists panelLists(const PortStore& store, const PortListState& state, std::vector<PortSection> earlier) {
    PanelLists lists;
    lists.searched = searchedInPlace(store, state);
    lists.filtered = filteredInPlace(lists.searched, store, state);
    lists.sections = portSections(lists.filtered, store, std::move(earlier));
    lists.selectedId = selectedRowId(lists.sections, state);
    return lists;
}

std::optional<RowId> selectedRowId(const std::vector<PortSection>& sections, const PortListState& state) {
    if (state.selection)
        for (const auto& section : sections)
            for (const auto& row : section.rows)
                if (row.id() == *state.selection) return state.selection;
    if (!state.query.empty() && !sections.empty()) return sections.front().rows.front().id();
    return std::nullopt;
}

std::vector<ListeningPort> searchedPorts(const PortStore& store, const PortListState& state) {
    return copied(searchedInPlace(store, state));
}

std::vector<ListeningPort> filteredPorts(const PortStore& store, const PortListState& state) {
    return copied(filteredInPlace(searchedInPlace(store, state), store, state));
}

std::vector<RowEntry> navigableRows(const PortStore& store, const PortListState& state) {
    std::vector<RowEntry> rows;
    for (auto& section : portSections(filteredInPlace(searchedInPlace(store, state), store, state), store))
        for (auto& row : section.rows)
            rows.push_back(std::move(row));
    return rows;
}

std::optional<ListeningPort> selectedPort(const PortStore& store, const PortListState& state) {
    const auto sections = portSections(filteredInPlace(searchedInPlace(store, state), store, state), store);
    const auto id = selectedRowId(sections, state);
    if (!id) return std::nullopt;
    for (const auto& section : sections)
        for (const auto& row : section.rows)
            if (row.id() == *id) return row.port;
    return std::nullopt;
}

double listHeight(const std::vector<PortSection>& sections) {
    std::vector<size_t> counts;
    for (const auto& section : sections)
        counts.push_back(section.rows.size());
    return listHeight(counts);
}

double listHeight(const std::vector<size_t>& rowsPerSection) {
    size_t rows = 0;
    for (size_t n : rowsPerSection)
        rows += n;
    double h = PortListState::kRowHeight * double(rows) +
               PortListState::kSectionHeaderHeight * double(rowsPerSection.size()) + 6;
    return std::min(PortListState::kMaxListHeight, h);
}

EmptyState emptyState(const std::string& query, bool showAll) {
    if (!query.empty()) return {"magnifyingglass", "No ports match “" + query + "”", false};
    if (showAll) return {"moon.zzz", "Nothing is listening", false};
    return {"moon.zzz", "No dev servers running", true};
}

} // namespace quaymark
