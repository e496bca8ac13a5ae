#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quaymark {

// How a stored value holds items that each have an identity (records with ids, a set of numbers,
// a dictionary), so that processes sharing the value change it item by item: what one adds or
// removes is neither lost nor undone by another's later write of the same value.
struct ItemForm {
    using Items = std::vector<std::pair<std::string, nlohmann::json>>;
    // The items of a stored value, in order; nothing when it cannot be read.
    std::function<std::optional<Items>(const nlohmann::json& stored)> split;
    // The stored value of the items; it may order them and leave some out (a cap).
    std::function<nlohmann::json(Items items)> join;
    // What the items put amount to, for a message ("3 activity events, about ports 3000 and
    // 5173"); unset, or empty, the key's name says it.
    std::function<std::string(
        const std::vector<std::pair<std::string, std::optional<nlohmann::json>>>& edits)>
        describe;
};

// The items one change of such a value put (added or changed) and removed, to be applied over
// whatever the value holds by the time it is written.
class ItemEdits {
  public:
    ItemEdits() = default;
    // What turns `before` into `after`; an unreadable or absent `before` holds no items.
    static ItemEdits between(std::shared_ptr<const ItemForm> form,
                             const std::optional<nlohmann::json>& before, const nlohmann::json& after);
    // Edits known item by item: each id with its item put, or with nothing when it was removed.
    using Edit = std::pair<std::string, std::optional<nlohmann::json>>;
    static ItemEdits of(std::shared_ptr<const ItemForm> form, std::vector<Edit> edits);

    bool empty() const { return edits_.empty(); }
    const std::vector<Edit>& edits() const { return edits_; }
    // These edits and then the later ones, as one.
    void then(const ItemEdits& later);
    // The value with the edits made; an unreadable or absent value holds no items.
    nlohmann::json appliedTo(const nlohmann::json* stored) const;

  private:
    std::shared_ptr<const ItemForm> form_;
    std::vector<Edit> edits_;
};

// The form of the items a stored key holds, known to every process that reads the key: edits of it
// made by another process (and kept beside the settings file) are joined in that form.
void registerItemForm(const std::string& key, std::shared_ptr<const ItemForm> form);
// Nothing for a key no form was registered for.
std::shared_ptr<const ItemForm> registeredItemForm(const std::string& key);

} // namespace quaymark
