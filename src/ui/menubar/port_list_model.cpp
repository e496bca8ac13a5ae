#include "ui/menubar/port_list_model.h"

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
