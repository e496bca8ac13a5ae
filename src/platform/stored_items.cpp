/*
 * Keeps a process-wide map from key to item form, and turns changes of a stored JSON value into
 * item-by-item edits that can be replayed over a newer value. `between` splits the old and new
 * values with the form and records a put for every id that is new or whose item differs, then a
 * removal for every id that is gone. `then` appends later edits, so on replay the later edit of an
 * id wins. `appliedTo` splits the value stored now, replays the edits in order and hands the items
 * to the form's `join`.
 */
#include "platform/stored_items.h"

#include <algorithm>
#include <map>
#include <mutex>

using nlohmann::json;

namespace quaymark {

namespace {
struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const ItemForm>> forms;
};

Registry& registry() {
    static Registry forms;
    return forms;
}

// A value that `split` cannot read counts as holding no items, the same as a null pointer.
ItemForm::Items itemsOf(const ItemForm& form, const json* stored) {
    if (!stored) return {};
    auto items = form.split(*stored);
    return items ? std::move(*items) : ItemForm::Items{};
}
} // namespace

ItemEdits ItemEdits::between(std::shared_ptr<const ItemForm> form, const std::optional<json>& before,
                             const json& after) {
    ItemEdits edits;
    const auto old = itemsOf(*form, before ? &*before : nullptr);
    const auto fresh = itemsOf(*form, &after);
    // The pointers point into `old`, which stays unchanged while `had` is used.
    std::map<std::string, const json*> had;
    for (const auto& [id, item] : old)
        had.emplace(id, &item);
    std::map<std::string, bool> kept;
    for (const auto& [id, item] : fresh) {
        kept.emplace(id, true);
        const auto it = had.find(id);
        // For example, old {a:1, b:2} and fresh {b:3, c:4} give puts b:3 and c:4 here, then the
        // removal of a below.
        if (it == had.end() || *it->second != item) edits.edits_.emplace_back(id, item);
    }
    // Removals always come after every put.
    for (const auto& [id, item] : old)
        if (!kept.count(id)) edits.edits_.emplace_back(id, std::nullopt);
    edits.form_ = std::move(form);
    return edits;
}

ItemEdits ItemEdits::of(std::shared_ptr<const ItemForm> form, std::vector<Edit> edits) {
    ItemEdits made;
    made.form_ = std::move(form);
    made.edits_ = std::move(edits);
    return made;
}

void ItemEdits::then(const ItemEdits& later) {
    // The first form set is kept; a later one is only taken over when none was set.
    if (!form_) form_ = later.form_;
    edits_.insert(edits_.end(), later.edits_.begin(), later.edits_.end());
}

json ItemEdits::appliedTo(const json* stored) const {
    // With no form, the stored value comes back unchanged, or null when there is none.
    if (!form_) return stored ? *stored : json();
    auto items = itemsOf(*form_, stored);
    for (const auto& edit : edits_) {
        const auto& id = edit.first;
        const auto& item = edit.second;
        const auto at =
            std::find_if(items.begin(), items.end(), [&](const auto& entry) { return entry.first == id; });
        if (!item) {
            if (at != items.end()) items.erase(at);
        } else if (at != items.end()) {
            at->second = *item;
        } else {
            // An id not yet held is appended at the end; `join` may still reorder the items or
            // leave some out.
            items.emplace_back(id, *item);
        }
    }
    return form_->join(std::move(items));
}

void registerItemForm(const std::string& key, std::shared_ptr<const ItemForm> form) {
    std::lock_guard lock(registry().mutex);
    // Registering a key again replaces its form.
    registry().forms[key] = std::move(form);
}

std::shared_ptr<const ItemForm> registeredItemForm(const std::string& key) {
    std::lock_guard lock(registry().mutex);
    const auto it = registry().forms.find(key);
    return it != registry().forms.end() ? it->second : nullptr;
}

} // namespace quaymark
