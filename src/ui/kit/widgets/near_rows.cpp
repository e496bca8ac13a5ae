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
    // The owner's onRemove runs before the slot is dropped, so it can still ask isStandIn().
    views_.onRemove = [this](QWidget* view) {
        if (onRemove) onRemove(view);
        forgetView(view);
    };
}

void NearRows::forgetView(QWidget* view) {
    if (const auto found = slots_.find(view); found != slots_.end()) {
        // A leaving slot still counted as behind gives its count back, keeping behind_ equal to
        // the slots behind.
        if (found->second.refreshedAt != generation_) --behind_;
        slots_.erase(found);
    }
}

const RowChanges& NearRows::update(const std::vector<std::string>& keys,
                                   const std::vector<const RowEntry*>& entries,
                                   const std::function<bool(size_t)>& nearAt) {
    ++updates_;
    ++generation_; // every row behind, but the ones made now
    hasEntries_ = true;
    const RowChanges& changes = views_.update(
        keys,
        [&](size_t index) -> QWidget* {
            if (nearAt(index)) {
                QWidget* row = make_(*entries[index]);
                refresh_(row, *entries[index]);
                slots_[row] = {entries[index], generation_, false};
                return row;
            }
            QWidget* standIn = new RowStandIn(rowHeight_, holder_);
            slots_[standIn] = {entries[index], generation_ - 1, true};
            return standIn;
        },
        [&](QWidget* view, size_t index) {
            Slot& slot = slots_[view];
            slot.entry = entries[index];
            if (slot.refreshedAt == generation_) return; // made just now
            // A kept row now points at the new entry, which it does not yet show.
            slot.refreshedAt = generation_ - 1;
        });
    // Recounted from scratch because the update both removed slots (forgetView) and added new
    // ones.
    behind_ = 0;
    for (const auto& [view, slot] : slots_)
        if (slot.refreshedAt != generation_) ++behind_;
    return changes;
}

void NearRows::markBehind() {
    ++generation_;
    // After forget() nothing is counted, so refreshNear() leaves the dangling entries alone.
    behind_ = hasEntries_ ? slots_.size() : 0;
}

void NearRows::forget() {
    hasEntries_ = false;
    behind_ = 0;
}

void NearRows::refreshNear(double top, double bottom, const std::function<double(const QWidget*)>& placeOf) {
    if (behind_ == 0) return;
    const std::vector<QWidget*> views = views_.views();
    // Needs views ordered by place. With rowHeight 40 and top 100, a row at 60 ends at 100 and is
    // skipped, while a row at 80 is kept.
    auto at = std::partition_point(views.begin(), views.end(),
                                   [&](const QWidget* view) { return placeOf(view) + rowHeight_ <= top; });
    // Picked first: bringing a row up to date may set off a new update of the list (a hover that
    // moves), which ends this round.
    std::vector<QPointer<QWidget>> due;
    for (; at != views.end() && placeOf(*at) < bottom; ++at)
        if (auto found = slots_.find(*at);
            found != slots_.end() && found->second.refreshedAt != generation_) {
            // Marked before any work runs, so a nested call cannot pick the same row twice.
            found->second.refreshedAt = generation_;
            --behind_;
            due.emplace_back(*at);
        }
    const uint64_t update = updates_;
    for (const auto& view : due) {
        // A newer update changed the entries, and this round's picks may be stale.
        if (updates_ != update) return;
        const auto found = view ? slots_.find(view) : slots_.end();
        if (found == slots_.end()) continue;
        if (found->second.standIn)
            build(view);
        else
            refresh_(view, *found->second.entry);
    }
}

QWidget* NearRows::build(QWidget* standIn) {
    // Copied because the slot is erased below.
    const Slot stood = slots_.at(standIn);
    QWidget* row = make_(*stood.entry);
    views_.replace(stood.entry->id().text(), row);
    slots_.erase(standIn);
    slots_[row] = {stood.entry, generation_, false};
    // Reached from refreshNear() the slot was already marked; reached from row() it may still
    // count as behind.
    if (stood.refreshedAt != generation_) --behind_;
    if (onBuilt) onBuilt(standIn, row);
    retireWidget(standIn);
    refresh_(row, *stood.entry);
    return row;
}

QWidget* NearRows::row(const RowId& id) {
    QWidget* view = views_.find(id.text());
    return view && hasEntries_ && isStandIn(view) ? build(view) : view;
}

} // namespace quaymark
