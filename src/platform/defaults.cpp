#include "platform/defaults.h"

#include <limits>

namespace quaymark {

std::optional<int64_t> Defaults::asInteger(const Value& value) {
    if (value.is_number_unsigned()) {
        auto u = value.get<uint64_t>();
        if (u > uint64_t(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return int64_t(u);
    }
    if (value.is_number_integer()) return value.get<int64_t>();
    return std::nullopt;
}

void Defaults::edit(const std::string& key, ItemEdits edits) {
    const auto value = object(key);
    set(key, edits.appliedTo(value ? &*value : nullptr));
}

std::optional<bool> Defaults::boolean(const std::string& key) const {
    auto v = object(key);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

std::optional<int64_t> Defaults::integer(const std::string& key) const {
    auto v = object(key);
    if (!v) return std::nullopt;
    return asInteger(*v);
}

std::optional<double> Defaults::number(const std::string& key) const {
    auto v = object(key);
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

std::optional<std::string> Defaults::text(const std::string& key) const {
    auto v = object(key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

std::optional<Defaults::Value> Defaults::array(const std::string& key) const {
    auto v = object(key);
    if (!v || !v->is_array()) return std::nullopt;
    return v;
}

std::optional<Defaults::Value> Defaults::dictionary(const std::string& key) const {
    auto v = object(key);
    if (!v || !v->is_object()) return std::nullopt;
    return v;
}

std::optional<Defaults::Data> Defaults::data(const std::string& key) const {
    auto v = object(key);
    if (!v || !v->is_binary()) return std::nullopt;
    const auto& bytes = v->get_binary();
    return Data(bytes.begin(), bytes.end());
}

std::optional<Defaults::Value> InMemoryDefaults::object(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void InMemoryDefaults::set(const std::string& key, Value value) {
    std::lock_guard lock(mutex_);
    values_[key] = std::move(value);
}

void InMemoryDefaults::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    values_.erase(key);
}

} // namespace quaymark
