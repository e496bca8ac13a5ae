#pragma once

#include "platform/stored_items.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quaymark {

// The app's stored settings and history: typed values under text keys. A value is a boolean,
// an integer, a double, a text, an array, a dictionary (text keys) or data (bytes, held as a JSON
// binary value). The typed readers answer nothing when the key is absent or holds another kind.
class Defaults {
  public:
    using Value = nlohmann::json;
    using Data = std::vector<uint8_t>;

    virtual ~Defaults() = default;

    virtual std::optional<Value> object(const std::string& key) const = 0;
    virtual void set(const std::string& key, Value value) = 0;
    virtual void remove(const std::string& key) = 0;
    // Keeps a copy of the value stored under the key where the user can find it, for a value the
    // app cannot read and is about to replace. Values held only in memory have nowhere to go.
    virtual void keepAside(const std::string& key) const { (void)key; }
    // Changes only the items that differ between `before` (the value as the caller last had it)
    // and `after` (as it wants it now), over what the value holds by the time it is written:
    // items another process added or removed meanwhile stay added or removed.
    void setItems(const std::string& key, std::shared_ptr<const ItemForm> form,
                  const std::optional<Value>& before, const Value& after) {
        if (auto edits = ItemEdits::between(std::move(form), before, after); !edits.empty())
            edit(key, std::move(edits));
    }
    virtual void edit(const std::string& key, ItemEdits edits);
    // Calls back, on any thread, each time values another process wrote have been read; one
    // callback at a time: setting one drops the last.
    virtual void whenChangedElsewhere(std::function<void()> callback) { (void)callback; }
    // Calls back, on any thread, when writes start failing for a reason (given: which file cannot
    // be written and why) and when they succeed again (nothing); once per reason, however many
    // writes fail for it. One callback at a time, as above.
    virtual void whenWritesFail(std::function<void(std::optional<std::string> why)> callback) {
        (void)callback;
    }

    std::optional<bool> boolean(const std::string& key) const;
    std::optional<int64_t> integer(const std::string& key) const;
    // An integer or a double.
    std::optional<double> number(const std::string& key) const;
    std::optional<std::string> text(const std::string& key) const;
    std::optional<Value> array(const std::string& key) const;
    std::optional<Value> dictionary(const std::string& key) const;
    std::optional<Data> data(const std::string& key) const;

    void setData(const std::string& key, Data bytes) { set(key, dataValue(std::move(bytes))); }
    static Value dataValue(Data bytes) { return Value::binary(std::move(bytes)); }
    // A JSON integer that fits 64 signed bits.
    static std::optional<int64_t> asInteger(const Value& value);
};

// Values kept in memory only; for tests and for runs that must not touch the user's file.
class InMemoryDefaults final : public Defaults {
  public:
    std::optional<Value> object(const std::string& key) const override;
    void set(const std::string& key, Value value) override;
    void remove(const std::string& key) override;

  private:
    mutable std::mutex mutex_;
    std::map<std::string, Value> values_;
};

} // namespace quaymark
