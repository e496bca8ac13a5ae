#pragma once

#include "ui/kit/row_reconciler.h"
#include "ui/kit/widgets/widget_lifetime.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class QBoxLayout;

namespace quaymark {

// Puts these widgets into the layout in this order, and nothing else (its spacers, stretches and
// nested layouts go). A layout that holds them in this order already is left alone; otherwise only the
// items of widgets that came or moved are made anew: the widgets stay where they are in the widget tree.
void placeInOrder(QBoxLayout* layout, const std::vector<QWidget*>& widgets, bool endStretch = false);
template <class View>
void placeInOrder(QBoxLayout* layout, const std::vector<View*>& views, bool endStretch = false) {
    placeInOrder(layout, std::vector<QWidget*>(views.begin(), views.end()), endStretch);
}

// The views of a list kept by key across updates: a key that stays keeps its view (and with it
// hover, focus, an armed button, a running animation), a new key gets a new view, and the view of
// a key that went is retired: hidden at once and deleted later, never while an event or a walk of
// Qt's may still hold it. The list decides nothing about where the views sit: its owner places
// views() in order (into a layout, a grid) after each update, and shows the new ones there.
// Main thread only.
template <class View> class KeyedViews {
  public:
    KeyedViews() = default;
    KeyedViews(const KeyedViews&) = delete;
    KeyedViews& operator=(const KeyedViews&) = delete;

    // Brings the list to these keys, in this order. make(index) builds the view of keys[index];
    // refresh(view, index) then brings every listed view up to date, new ones too. A key given
    // twice counts once, at its first place. The changes are over the keys as listed before and
    // after; their indices are into keys() and views().
    template <class Make, class Refresh>
    const RowChanges& update(const std::vector<std::string>& keys, Make&& make, Refresh&& refresh) {
        std::vector<size_t> given; // where each listed key stands in `keys`
        std::vector<View*> leaving;
        // The same keys with every view alive (most updates): nothing comes, goes or moves.
        if (keys == keys_ &&
            std::all_of(views_.begin(), views_.end(), [](const auto& view) { return !view.isNull(); })) {
            changes_ = RowChanges{};
            given.resize(keys.size());
            std::iota(given.begin(), given.end(), size_t{0});
        } else {
            leaving = rekey(keys, make, given);
        }
        const std::vector<QPointer<View>> listed = views_; // as of this update, whatever a refresh sets off
        for (size_t i = 0; i < listed.size(); ++i)
            if (View* view = listed[i]) refresh(view, given[i]);
        for (View* view : leaving)
            retire(view);
        return changes_;
    }

    // Without a refresh: every view is up to date once made, or the owner updates views() itself.
    template <class Make> const RowChanges& update(const std::vector<std::string>& keys, Make&& make) {
        return update(keys, std::forward<Make>(make), [](View*, size_t) {});
    }

    View* find(const std::string& key) const {
        const auto found = index_.find(key);
        return found == index_.end() ? nullptr : views_[found->second].data();
    }
    // In order; views deleted behind the list's back are left out.
    std::vector<View*> views() const {
        std::vector<View*> out;
        out.reserve(views_.size());
        for (const auto& view : views_)
            if (view) out.push_back(view.data());
        return out;
    }
    const std::vector<std::string>& keys() const { return keys_; }
    size_t size() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }
    // What the last update changed.
    const RowChanges& changes() const { return changes_; }

    // Takes one key's view out now, as an update without that key would; a later update that
    // lists the key again builds it a new view.
    void remove(const std::string& key) {
        const auto found = index_.find(key);
        if (found == index_.end()) return;
        View* view = views_[found->second];
        keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(found->second));
        views_.erase(views_.begin() + static_cast<std::ptrdiff_t>(found->second));
        rebuildIndex();
        retire(view);
    }
    // Puts another view in a key's place, as a row built where a stand-in held its place; the
    // view it replaces is the caller's to retire.
    void replace(const std::string& key, View* view) {
        if (const auto found = index_.find(key); found != index_.end()) views_[found->second] = view;
    }
    void clear() {
        auto views = std::exchange(views_, {});
        index_.clear();
        keys_.clear();
        for (const auto& view : views)
            retire(view);
    }

    // Runs for each view as it leaves, before it is retired: it may leave a picture in its place.
    std::function<void(View*)> onRemove;

  private:
    // Brings keys_ and views_ to `keys`, making the views of new keys; returns the views of keys
    // that went, still to be retired. One index of the new keys, by views into `keys`, matches
    // them with the old: no key is copied into a map.
    template <class Make>
    std::vector<View*> rekey(const std::vector<std::string>& keys, Make& make, std::vector<size_t>& given) {
        std::unordered_map<std::string_view, size_t> wantedAt; // into `wanted`
        wantedAt.reserve(keys.size());
        std::vector<std::string> wanted;
        wanted.reserve(keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            if (wantedAt.emplace(keys[i], wanted.size()).second) {
                wanted.push_back(keys[i]);
                given.push_back(i);
            }
        // A view deleted behind the list's back is as good as gone: its key is made anew.
        std::vector<size_t> oldIndexOfNew(wanted.size(), kNew);
        std::vector<View*> kept(wanted.size(), nullptr);
        std::vector<View*> leaving;
        size_t before = 0; // the old keys whose views are alive
        for (size_t i = 0; i < keys_.size(); ++i) {
            View* view = views_[i];
            if (!view) continue;
            if (const auto found = wantedAt.find(keys_[i]); found != wantedAt.end()) {
                oldIndexOfNew[found->second] = before;
                kept[found->second] = view;
            } else {
                leaving.push_back(view);
            }
            ++before;
        }
        changes_ = matchedRowChanges(before, oldIndexOfNew);

        std::vector<QPointer<View>> views;
        views.reserve(wanted.size());
        for (size_t i = 0; i < wanted.size(); ++i)
            views.emplace_back(kept[i] ? kept[i] : make(given[i]));
        // The list is whole before anything else happens: hiding a view below the pointer makes
        // Qt move the hover, whose handlers may read the list or update it again.
        keys_ = std::move(wanted);
        views_ = std::move(views);
        rebuildIndex();
        return leaving;
    }

    void rebuildIndex() {
        index_.clear();
        index_.reserve(keys_.size());
        for (size_t i = 0; i < keys_.size(); ++i)
            index_.emplace(keys_[i], i);
    }
    void retire(View* view) {
        if (!view) return;
        if (onRemove) onRemove(view);
        retireWidget(view);
    }

    std::vector<std::string> keys_;
    std::vector<QPointer<View>> views_;
    std::unordered_map<std::string_view, size_t> index_; // views into keys_
    RowChanges changes_;
};

} // namespace quaymark
