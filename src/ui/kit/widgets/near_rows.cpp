#include "ui/kit/widgets/near_rows.h"

#include "ui/kit/widgets/widget_lifetime.h"

#include <QPointer>

#include <algorithm>
#include <string>
#include <utility>

namespace quaymark {

namespace {

// The place of a row not built yet: as tall as a row, drawing nothing and taking no clicks.
class RowStandIn : public QWidget {
  public:
    RowStandIn(int height, QWidget* parent) : QWidget(parent) {
        setObjectName("rowStandIn");
        setFixedHeight(height);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
};

} // namespace

NearRows::NearRows(Make make, Refresh refresh, int rowHeight, QWidget* holder)
    : make_(std::move(make)), refresh_(std::move(refresh)), rowHeight_(rowHeight), holder_(holder) {
    views_.onRemove = [this](QWidget* view) {
        if (onRemove) onRemove(view);
        forgetView(view);
    };
}

void NearRows::forgetView(QWidget* view) {
    entryOf_.erase(view);
    standIns_.erase(view);
    if (const auto found = refreshedAt_.find(view); found != refreshedAt_.end()) {
        if (found->second != generation_) --behind_;
        refreshedAt_.erase(found);
    }
}

const RowChanges& NearRows::update(std::vector<const RowEntry*> entries,
                                   const std::function<bool(size_t)>& nearAt) {
    ++updates_;
    ++generation_; // every row behind, but the ones made now
    std::vector<std::string> keys;
    keys.reserve(entries.size());
    for (const RowEntry* entry : entries)
        keys.push_back(entry->id().text());
    std::unordered_set<const QWidget*> made;
    const RowChanges& changes = views_.update(
        keys,
        [&](size_t index) -> QWidget* {
            if (nearAt(index)) {
                QWidget* row = make_(*entries[index]);
                made.insert(row);
                return row;
            }
            QWidget* standIn = new RowStandIn(rowHeight_, holder_);
            standIns_.insert(standIn);
            return standIn;
        },
        [&](QWidget* view, size_t index) {
            entryOf_[view] = entries[index];
            if (made.count(view)) refresh_(view, *entries[index]);
            refreshedAt_[view] = made.count(view) ? generation_ : generation_ - 1;
        });
    behind_ = refreshedAt_.size() - made.size();
    return changes;
}

void NearRows::markBehind() {
    ++generation_;
    behind_ = refreshedAt_.size();
}

void NearRows::forget() {
    entryOf_.clear();
    behind_ = 0;
    ++generation_;
    for (auto& [view, at] : refreshedAt_)
        at = generation_;
}

void NearRows::refreshNear(double top, double bottom, const std::function<double(const QWidget*)>& placeOf) {
    if (behind_ == 0) return;
    const std::vector<QWidget*> views = views_.views();
    auto at = std::partition_point(views.begin(), views.end(),
                                   [&](const QWidget* view) { return placeOf(view) + rowHeight_ <= top; });
    // Picked first: bringing a row up to date may set off a new update of the list (a hover that
    // moves), which ends this round.
    std::vector<QPointer<QWidget>> due;
    for (; at != views.end() && placeOf(*at) < bottom; ++at)
        if (auto found = refreshedAt_.find(*at);
            found != refreshedAt_.end() && found->second != generation_) {
            found->second = generation_;
            --behind_;
            due.emplace_back(*at);
        }
    const uint64_t update = updates_;
    for (const auto& view : due) {
        if (updates_ != update) return;
        const auto entry = view ? entryOf_.find(view) : entryOf_.end();
        if (entry == entryOf_.end()) continue;
        if (standIns_.count(view))
            build(view);
        else
            refresh_(view, *entry->second);
    }
}

QWidget* NearRows::build(QWidget* standIn) {
    const RowEntry* entry = entryOf_.at(standIn);
    QWidget* row = make_(*entry);
    views_.replace(entry->id().text(), row);
    const uint64_t at = refreshedAt_.at(standIn);
    forgetView(standIn);
    entryOf_[row] = entry;
    refreshedAt_[row] = at;
    if (at != generation_) ++behind_;
    if (onBuilt) onBuilt(standIn, row);
    retireWidget(standIn);
    refresh_(row, *entry);
    if (refreshedAt_[row] != generation_) {
        refreshedAt_[row] = generation_;
        --behind_;
    }
    return row;
}

QWidget* NearRows::row(const RowId& id) {
    QWidget* view = views_.find(id.text());
    if (!view || !standIns_.count(view) || !entryOf_.count(view)) return view;
    return build(view);
}

} // namespace quaymark
