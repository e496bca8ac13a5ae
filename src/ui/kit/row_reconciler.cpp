#include "ui/kit/row_reconciler.h"

#include <algorithm>
#include <unordered_map>

namespace quaymark {

namespace {

std::optional<std::unordered_map<std::string, size_t>> indexById(const std::vector<std::string>& ids) {
    std::unordered_map<std::string, size_t> index;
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
        auto at = std::lower_bound(tails.begin(), tails.end(), values[i],
                                   [&](size_t position, size_t value) { return values[position] < value; });
        if (at != tails.begin()) previous[i] = *(at - 1);
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<bool> inRun(values.size(), false);
    for (size_t i = tails.empty() ? SIZE_MAX : tails.back(); i != SIZE_MAX; i = previous[i])
        inRun[i] = true;
    return inRun;
}

} // namespace

std::optional<RowChanges> reconcileRowIds(const std::vector<std::string>& oldIds,
                                          const std::vector<std::string>& newIds,
                                          const std::function<bool(size_t, size_t)>& changedRow) {
    const auto oldIndex = indexById(oldIds);
    const auto newIndex = indexById(newIds);
    if (!oldIndex || !newIndex) return std::nullopt;

    RowChanges changes;
    for (size_t i = 0; i < oldIds.size(); ++i)
        if (!newIndex->count(oldIds[i])) changes.removed.push_back(i);

    // Kept rows in their new order, with where each stood before.
    std::vector<size_t> keptNew, keptOld;
    for (size_t i = 0; i < newIds.size(); ++i) {
        auto found = oldIndex->find(newIds[i]);
        if (found == oldIndex->end()) {
            changes.inserted.push_back(i);
            continue;
        }
        keptNew.push_back(i);
        keptOld.push_back(found->second);
        if (changedRow && changedRow(found->second, i)) changes.changed.push_back(i);
    }

    const auto stays = longestIncreasing(keptOld);
    for (size_t k = 0; k < keptNew.size(); ++k)
        if (!stays[k]) changes.moved.push_back({keptOld[k], keptNew[k]});
    return changes;
}

} // namespace quaymark
