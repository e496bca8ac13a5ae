#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quaymark {

// What a list view does to go from the rows it shows to the rows it should show, matched by row
// id, so kept rows keep their widgets (hover, focus, selection) and only differences are drawn.
struct RowChanges {
    // A kept row that changed place: its index in the old list and in the new one.
    struct Move {
        size_t from = 0;
        size_t to = 0;
        bool operator==(const Move&) const = default;
    };
    std::vector<size_t> removed;  // old indices, ascending
    std::vector<size_t> inserted; // new indices, ascending
    // The fewest kept rows to move: the others keep their relative order.
    std::vector<Move> moved;     // by new index, ascending
    std::vector<size_t> changed; // new indices of kept rows whose content differs, ascending

    bool empty() const { return removed.empty() && inserted.empty() && moved.empty() && changed.empty(); }
    bool operator==(const RowChanges&) const = default;
};

// The changes between an old list of `oldCount` rows and a new one, given where each new row stood
// in the old list (kNew for a row that is new); no old row may be given twice. For a list that has
// already matched its rows by id.
constexpr size_t kNew = SIZE_MAX;
RowChanges matchedRowChanges(size_t oldCount, const std::vector<size_t>& oldIndexOfNew);

// Nothing when either list repeats an id: rows that cannot be told apart cannot be matched.
// changedRow(oldIndex, newIndex) says whether a kept row's content differs; without it none do.
std::optional<RowChanges> reconcileRowIds(const std::vector<std::string>& oldIds,
                                          const std::vector<std::string>& newIds,
                                          const std::function<bool(size_t, size_t)>& changedRow = {});

// The same for rows that know their id and compare by content.
template <class Row, class IdOf>
std::optional<RowChanges> reconcileRows(const std::vector<Row>& oldRows, const std::vector<Row>& newRows,
                                        IdOf idOf) {
    std::vector<std::string> oldIds, newIds;
    oldIds.reserve(oldRows.size());
    newIds.reserve(newRows.size());
    for (const auto& row : oldRows)
        oldIds.push_back(idOf(row));
    for (const auto& row : newRows)
        newIds.push_back(idOf(row));
    return reconcileRowIds(oldIds, newIds,
                           [&](size_t from, size_t to) { return !(oldRows[from] == newRows[to]); });
}

} // namespace quaymark
