#pragma once

#include "ui/kit/row_entries.h"
#include "ui/kit/widgets/keyed_views.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace quaymark {

// The rows of a long list of ports, each built only as it comes near what is seen. Rows are kept by
// row id (KeyedViews): one that stays keeps its widget, and with it hover and its buttons' state.
// A row far from view is a stand-in of the row's height until it comes within a screen of the
// shown part, and a built row follows its entry only as it comes near: a scan that changes five
// of 500 rows, or only their clocks, does the work of the rows seen. The owner places views() in
// order (stand-ins included) and tells where the shown part is; a row built later goes into its
// stand-in's place through onBuilt. Main thread only.
class NearRows {
  public:
    using Make = std::function<QWidget*(const RowEntry&)>;
    using Refresh = std::function<void(QWidget*, const RowEntry&)>;
    // holder: the widget the stand-ins are made in (the rows' parent).
    NearRows(Make make, Refresh refresh, int rowHeight, QWidget* holder);
    NearRows(const NearRows&) = delete;
    NearRows& operator=(const NearRows&) = delete;

    // Brings the list to these entries, in order, under their keys (their row ids' texts); the
    // entries stay the owner's and must last until the next update or forget(). A new entry whose
    // place `nearAt(index)` says is near gets its row at once, any other a stand-in. Every row is
    // then behind its entry until refreshNear() or row() brings it up to date.
    const RowChanges& update(const std::vector<std::string>& keys,
                             const std::vector<const RowEntry*>& entries,
                             const std::function<bool(size_t)>& nearAt);
    // What the rows show moved on while their entries stayed (a clock): every row is behind.
    void markBehind();
    // Builds the stand-ins and brings the rows behind up to date whose place (placeOf: the top
    // edge, in the list's coordinates) lies from `top` to `bottom`.
    void refreshNear(double top, double bottom, const std::function<double(const QWidget*)>& placeOf);
    // The entries are about to go: nothing is brought up to date until the next update.
    void forget();

    // The row of this id, built now (and brought up to date) where a stand-in held its place.
    QWidget* row(const RowId& id);
    // What holds the id's place now: its row or its stand-in; null when it is not listed.
    QWidget* find(const RowId& id) const { return views_.find(id.text()); }
    bool isStandIn(const QWidget* view) const {
        const auto found = slots_.find(view);
        return found != slots_.end() && found->second.standIn;
    }
    // In order, stand-ins included.
    std::vector<QWidget*> views() const { return views_.views(); }
    const std::vector<std::string>& keys() const { return views_.keys(); }
    const RowChanges& changes() const { return views_.changes(); }
    size_t size() const { return views_.size(); }
    bool empty() const { return views_.empty(); }

    // Runs for each row or stand-in as it leaves, before it is retired.
    std::function<void(QWidget*)> onRemove;
    // Runs as a row takes a stand-in's place, before the stand-in is retired: the owner puts the
    // row where the stand-in was.
    std::function<void(QWidget* standIn, QWidget* row)> onBuilt;

  private:
    // What the list knows of each view: its entry, whether it stands in for its row, and the
    // generation it was last brought up to date at (behind_ counts those behind generation_).
    struct Slot {
        const RowEntry* entry = nullptr;
        uint64_t refreshedAt = 0;
        bool standIn = false;
    };

    QWidget* build(QWidget* standIn);
    void forgetView(QWidget* view);

    Make make_;
    Refresh refresh_;
    int rowHeight_;
    QWidget* holder_;
    KeyedViews<QWidget> views_;
    std::unordered_map<const QWidget*, Slot> slots_;
    bool hasEntries_ = false;
    uint64_t generation_ = 0;
    size_t behind_ = 0;
    uint64_t updates_ = 0;
};

} // namespace quaymark
