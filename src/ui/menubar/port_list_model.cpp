#include "ui/menubar/port_list_model.h"

#include "store/port_store.h"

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

std::vector<ListeningPort> searchedPorts(const PortStore& store, const PortListState& state) {
    std::vector<ListeningPort> out;
    for (auto& port : store.visiblePorts())
        if (matchesSearch(port, state.query)) out.push_back(std::move(port));
    return out;
}

std::vector<ListeningPort> filteredPorts(const PortStore& store, const PortListState& state) {
    std::vector<ListeningPort> out;
    for (auto& port : searchedPorts(store, state))
        if (state.filter.matches(port, store)) out.push_back(std::move(port));
    return out;
}

std::vector<RowEntry> navigableRows(const PortStore& store, const PortListState& state) {
    std::vector<RowEntry> rows;
    for (auto& section : portSections(filteredPorts(store, state), store))
        for (auto& row : section.rows)
            rows.push_back(std::move(row));
    return rows;
}

std::optional<ListeningPort> selectedPort(const PortStore& store, const PortListState& state) {
    auto rows = navigableRows(store, state);
    if (state.selection)
        for (const auto& row : rows)
            if (row.id() == *state.selection) return row.port;
    if (!state.query.empty() && !rows.empty()) return rows.front().port;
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
