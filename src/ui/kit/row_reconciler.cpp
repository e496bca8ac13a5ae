/*
 * Works out the edit that turns an old list of rows into a new one, matched by id. reconcileRowIds
 * indexes both id lists and gives up on a duplicate, then records each new row's old index.
 * matchedRowChanges sorts rows into inserted, removed and kept. Kept rows outside one longest
 * increasing run of old indices count as moved. An optional callback then flags kept rows whose
 * content differs.
 */
#include "ui/kit/row_reconciler.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace quaymark {

namespace {

// Keyed by views into `ids`, which outlive the index: no id is copied.
std::optional<std::unordered_map<std::string_view, size_t>> indexById(const std::vector<std::string>& ids) {
    std::unordered_map<std::string_view, size_t> index;
    index.reserve(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        if (!index.emplace(ids[i], i).second) return std::nullopt;
    return index;
}

// Positions (into values) of one longest strictly increasing run, found in O(n log n).
std::vector<bool> longestIncreasing(const std::vector<size_t>& values) {
    std::vector<size_t> tails;                             // positions ending the best run of each length
    std::vector<size_t> previous(values.size(), SIZE_MAX); // the position before each in its run
    for (size_t i = 0; i < values.size(); ++i) {
        // The tails stay ordered by the value at each position, so a binary search finds the
        // longest run this value extends.
        auto at = std::lower_bound(tails.begin(), tails.end(), values[i],
                                   [&](size_t position, size_t value) { return values[position] < value; });
        if (at != tails.begin()) previous[i] = *(at - 1);
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<bool> inRun(values.size(), false);
    // Walks back from the end of the longest run through the previous links; for empty input
    // nothing is marked.
    for (size_t i = tails.empty() ? SIZE_MAX : tails.back(); i != SIZE_MAX; i = previous[i])
        inRun[i] = true;
    return inRun;
}

} // namespace

RowChanges matchedRowChanges(size_t oldCount, const std::vector<size_t>& oldIndexOfNew) {
    RowChanges changes;
    std::vector<bool> kept(oldCount, false);
    // Kept rows in their new order, with where each stood before.
    std::vector<size_t> keptNew, keptOld;
    for (size_t i = 0; i < oldIndexOfNew.size(); ++i) {
        // New indices are walked in order, so inserted and moved come out ascending.
        if (oldIndexOfNew[i] == kNew) {
            changes.inserted.push_back(i);
            continue;
        }
        kept[oldIndexOfNew[i]] = true;
        keptNew.push_back(i);
        keptOld.push_back(oldIndexOfNew[i]);
    }
    for (size_t i = 0; i < oldCount; ++i)
        if (!kept[i]) changes.removed.push_back(i);
    // Kept rows on the run keep their relative order. With old indices 2,0,1 the run is 0,1, so
    // only the row from 2 moves, to 0.
    const auto stays = longestIncreasing(keptOld);
    for (size_t k = 0; k < keptNew.size(); ++k)
        if (!stays[k]) changes.moved.push_back({keptOld[k], keptNew[k]});
    return changes;
}

std::optional<RowChanges> reconcileRowIds(const std::vector<std::string>& oldIds,
                                          const std::vector<std::string>& newIds,
                                          const std::function<bool(size_t, size_t)>& changedRow) {
    const auto oldIndex = indexById(oldIds);
    const auto newIndex = indexById(newIds);
    if (!oldIndex || !newIndex) return std::nullopt;
    std::vector<size_t> oldIndexOfNew(newIds.size(), kNew);
    for (size_t i = 0; i < newIds.size(); ++i)
        if (const auto found = oldIndex->find(newIds[i]); found != oldIndex->end())
            oldIndexOfNew[i] = found->second;
    RowChanges changes = matchedRowChanges(oldIds.size(), oldIndexOfNew);
    // Without changedRow, no row counts as changed.
    if (changedRow)
        for (size_t i = 0; i < newIds.size(); ++i)
            if (oldIndexOfNew[i] != kNew && changedRow(oldIndexOfNew[i], i)) changes.changed.push_back(i);
    return changes;
}

} // namespace quaymark
