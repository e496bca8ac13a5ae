/*
 * Builds the stored forms for four lists: watched ports, health paths, stacks and activity events.
 * Each form splits a stored settings value into items keyed by an id string, and joins items back
 * into a value to store. Stacks and events are held as binary data containing a JSON array of
 * records. Events are also sorted newest first, merged when one change was recorded twice, capped,
 * and given a text description of edits. Each form is built once in a function-local static and
 * registered under its stored key during static initialization.
 */
#include "store/stored_lists.h"

#include "platform/defaults.h"
#include "store/record_json.h"
#include "store/stored_keys.h"

#include <algorithm>
#include <chrono>

using nlohmann::json;

namespace quaymark::StoredLists {

namespace {
// Within this, the same process starting (or stopping) twice is one change seen twice.
constexpr auto kSameChange = std::chrono::seconds(60);

// Wraps the split and join functions in an immutable shared form. The events form copies the
// result to add a describe function.
std::shared_ptr<const ItemForm> makeForm(decltype(ItemForm::split) split, decltype(ItemForm::join) join) {
    ItemForm form;
    form.split = std::move(split);
    form.join = std::move(join);
    return std::make_shared<const ItemForm>(std::move(form));
}

template <class T> using Decode = std::optional<std::vector<T>> (*)(const json&);
template <class T> using Encode = std::string (*)(const std::vector<T>&);

// A list of records stored as data: a JSON array of objects, each with an "id".
template <class T, class Arrange>
std::shared_ptr<const ItemForm> recordForm(Decode<T> decode, Encode<T> encode, Arrange arrange) {
    // The stored value must be binary data. Parsing with exceptions off marks bad text as
    // discarded instead of throwing. Decoding checks the whole array before any element becomes an
    // item keyed by its "id".
    auto split = [decode](const json& stored) -> std::optional<ItemForm::Items> {
        if (!stored.is_binary()) return std::nullopt;
        const auto& data = stored.get_binary();
        json parsed = json::parse(data.begin(), data.end(), nullptr, false);
        // Read as the store reads it: one bad element spoils the list.
        if (parsed.is_discarded() || !decode(parsed)) return std::nullopt;
        ItemForm::Items items;
        items.reserve(parsed.size());
        for (auto& element : parsed)
            items.emplace_back(element.at("id").template get<std::string>(), std::move(element));
        return items;
    };
    // The array is rebuilt in the order of the items given. If it no longer decodes, value_or
    // stores an empty list. Otherwise the records are arranged, encoded to text and wrapped as a
    // data value.
    auto join = [decode, encode, arrange](ItemForm::Items items) {
        json array = json::array();
        for (auto& [id, item] : items)
            array.push_back(std::move(item));
        auto records = decode(array).value_or(std::vector<T>{});
        arrange(records);
        const std::string text = encode(records);
        return Defaults::dataValue(Defaults::Data(text.begin(), text.end()));
    };
    return makeForm(std::move(split), std::move(join));
}

// Two records match only if they share a nonzero pid and start time, are less than 60 seconds
// apart either way, and share at least one port. For example, pid 42 on port 3000 and pid 42
// thirty seconds later on ports 3000 and 3001 are the same change.
bool sameChange(const PortEvent& a, const PortEvent& b) {
    if (a.pid != b.pid || !a.pid || a.started != b.started) return false;
    if (a.date - b.date >= kSameChange || b.date - a.date >= kSameChange) return false;
    const auto ours = a.allPorts(), theirs = b.allPorts();
    return std::find_first_of(ours.begin(), ours.end(), theirs.begin(), theirs.end()) != ours.end();
}

void arrangeEvents(std::vector<PortEvent>& events) {
    std::stable_sort(events.begin(), events.end(),
                     [](const PortEvent& a, const PortEvent& b) { return a.date > b.date; });
    // The first seen of a change seen twice stays, with the ports of both.
    const auto first = [](const PortEvent& a, const PortEvent& b) {
        // The earlier date wins. On a tie, the id strings decide, so the survivor does not depend
        // on input order.
        return a.date != b.date ? a.date < b.date : a.id.uuidString() < b.id.uuidString();
    };
    std::vector<PortEvent> kept;
    for (auto& event : events) {
        const auto twin =
            std::find_if(kept.begin(), kept.end(), [&](const PortEvent& k) { return sameChange(k, event); });
        if (twin == kept.end()) {
            kept.push_back(std::move(event));
            continue;
        }
        // The two sets of ports are combined and sorted, and the lowest becomes the main port. For
        // example, {5173} merged with {3000, 5173} gives port 3000 with otherPorts {5173}.
        auto ports = twin->allPorts();
        for (const int64_t p : event.allPorts())
            if (std::find(ports.begin(), ports.end(), p) == ports.end()) ports.push_back(p);
        std::sort(ports.begin(), ports.end());
        // The ports are set after a possible replacement, so the merged set survives whichever
        // record is kept.
        if (first(event, *twin)) *twin = std::move(event);
        twin->port = ports.front();
        twin->otherPorts = std::vector<int64_t>(ports.begin() + 1, ports.end());
    }
    // The cap is applied after merging, so the newest kEventCap distinct changes remain.
    if (kept.size() > kEventCap) kept.resize(kEventCap);
    events = std::move(kept);
}
} // namespace

std::shared_ptr<const ItemForm> watchedPorts() {
    static const auto form = makeForm(
        [](const json& stored) -> std::optional<ItemForm::Items> {
            // Any element that is not an integer rejects the whole list. The id is the port's
            // decimal text, so duplicate ports share an id.
            if (!stored.is_array()) return std::nullopt;
            ItemForm::Items items;
            for (const auto& element : stored) {
                const auto port = Defaults::asInteger(element);
                if (!port) return std::nullopt;
                items.emplace_back(std::to_string(*port), *port);
            }
            return items;
        },
        [](ItemForm::Items items) {
            std::vector<int64_t> ports;
            for (const auto& [id, item] : items)
                ports.push_back(item.get<int64_t>());
            // The stored list is sorted and holds each port once.
            std::sort(ports.begin(), ports.end());
            ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
            return json(ports);
        });
    return form;
}

std::shared_ptr<const ItemForm> healthPaths() {
    static const auto form = makeForm(
        [](const json& stored) -> std::optional<ItemForm::Items> {
            // Stored as an object whose values are strings. Each key becomes the item's id, and a
            // non-string value rejects the whole object.
            if (!stored.is_object()) return std::nullopt;
            ItemForm::Items items;
            for (auto it = stored.begin(); it != stored.end(); ++it) {
                if (!it->is_string()) return std::nullopt;
                items.emplace_back(it.key(), *it);
            }
            return items;
        },
        [](ItemForm::Items items) {
            // An item whose id repeats overwrites the earlier one.
            json paths = json::object();
            for (auto& [id, item] : items)
                paths[id] = std::move(item);
            return paths;
        });
    return form;
}

std::shared_ptr<const ItemForm> stacks() {
    // Stacks are stored in the order the items arrive; no arranging is done.
    static const auto form = recordForm<Stack>(decodeStackList, encodeStacks, [](std::vector<Stack>&) {});
    return form;
}

// "2 activity events, about ports 3000 and 5173": the events added, and the ports they were about.
std::string describeEvents(const std::vector<ItemEdits::Edit>& edits) {
    // Only edits that add or change an object are counted; removals, with no item, are skipped.
    // The ports from "port" and "otherPorts" are sorted and deduplicated.
    size_t count = 0;
    std::vector<int64_t> ports;
    for (const auto& [id, item] : edits) {
        if (!item || !item->is_object()) continue;
        ++count;
        const auto add = [&ports](const json& port) {
            if (port.is_number_integer()) ports.push_back(port.get<int64_t>());
        };
        if (const auto port = item->find("port"); port != item->end()) add(*port);
        if (const auto others = item->find("otherPorts"); others != item->end() && others->is_array())
            for (const auto& port : *others)
                add(port);
    }
    // An empty string is returned when no event was added.
    if (count == 0) return {};
    std::sort(ports.begin(), ports.end());
    ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
    std::string text = std::to_string(count) + (count == 1 ? " activity event" : " activity events");
    if (ports.empty()) return text;
    text += ports.size() == 1 ? ", about port " : ", about ports ";
    // Ports are separated by commas, with "and" before the last one. For example, 80, 443 and 3000
    // gives "80, 443 and 3000".
    for (size_t i = 0; i < ports.size(); ++i)
        text += (i == 0 ? "" : i + 1 == ports.size() ? " and " : ", ") + std::to_string(ports[i]);
    return text;
}

std::shared_ptr<const ItemForm> events() {
    // The lambda runs once, so the copy with describe attached is built once and shared by every
    // caller.
    static const auto form = [] {
        auto made = recordForm<PortEvent>(decodeEventList, encodeEvents, arrangeEvents);
        auto described = std::make_shared<ItemForm>(*made);
        described->describe = describeEvents;
        return std::shared_ptr<const ItemForm>(std::move(described));
    }();
    return form;
}

namespace {
// Known before any settings are read: edits of these lists that another copy left beside the
// settings file are joined item by item by whoever reads them.
[[maybe_unused]] const bool formsRegistered = [] {
    registerItemForm(StoredKeys::kWatchedPorts, watchedPorts());
    registerItemForm(StoredKeys::kHealthPaths, healthPaths());
    registerItemForm(StoredKeys::kStacks, stacks());
    registerItemForm(StoredKeys::kEvents, events());
    return true;
}();
} // namespace

} // namespace quaymark::StoredLists
