#include "platform/json_file_defaults.h"

#include "discovery/user_folders.h"
#include "platform/atomic_file.h"
#include "platform/base64.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace quaymark {

namespace {
constexpr const char* kDataKey = "$data";

// Data values become {"$data": base64} on disk and binary values in memory.
json toStored(const json& v) {
    if (v.is_binary()) {
        const auto& b = v.get_binary();
        return json{{kDataKey, base64Encode(std::vector<uint8_t>(b.begin(), b.end()))}};
    }
    if (v.is_array() || v.is_object()) {
        json out = v.is_array() ? json::array() : json::object();
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (v.is_array())
                out.push_back(toStored(*it));
            else
                out[it.key()] = toStored(it.value());
        }
        return out;
    }
    return v;
}

json fromStored(const json& v) {
    if (v.is_object() && v.size() == 1 && v.contains(kDataKey) && v[kDataKey].is_string()) {
        if (auto bytes = base64Decode(v[kDataKey].get<std::string>())) return json::binary(std::move(*bytes));
    }
    if (v.is_array() || v.is_object()) {
        json out = v.is_array() ? json::array() : json::object();
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (v.is_array())
                out.push_back(fromStored(*it));
            else
                out[it.key()] = fromStored(it.value());
        }
        return out;
    }
    return v;
}

// Far deeper than any settings file; the walks over stored values (and the writer) recurse, so a
// file nested deeper, by hand or by damage, counts as unreadable instead of exhausting the stack.
constexpr int kMaxDepth = 256;

bool nestsTooDeep(const std::string& text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

std::string timestamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}
} // namespace

JsonFileDefaults::JsonFileDefaults(fs::path file) : file_(std::move(file)) {
    load();
}

fs::path JsonFileDefaults::standardPath() {
    return configHome() / "quaymark" / "defaults.json";
}

std::string JsonFileDefaults::encode(const json& values) {
    return toStored(values).dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::optional<json> JsonFileDefaults::decode(const std::string& text) {
    if (nestsTooDeep(text)) return std::nullopt;
    json parsed = json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return fromStored(parsed);
}

void JsonFileDefaults::load() {
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        // Missing is a first launch; anything else (a folder, no permission) is not ours to replace.
        std::error_code ec;
        unreadable_ = fs::exists(file_, ec);
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (auto values = decode(text.str()))
        values_ = std::move(*values);
    else
        unreadable_ = true;
}

void JsonFileDefaults::save() {
    if (unreadable_) {
        fs::path aside = file_;
        aside += ".corrupt-" + timestamp();
        for (int n = 2; fs::exists(aside); ++n) {
            aside = file_;
            aside += ".corrupt-" + timestamp() + "-" + std::to_string(n);
        }
        std::error_code ec;
        fs::rename(file_, aside, ec);
        if (ec && fs::exists(file_)) {
            lastWriteError_ = file_.string() + ": cannot be moved aside: " + ec.message();
            return;
        }
        unreadable_ = false;
    }
    lastWriteError_ =
        writeFileAtomically(file_, encode(values_), fs::perms::owner_read | fs::perms::owner_write);
}

std::optional<Defaults::Value> JsonFileDefaults::object(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return *it;
}

void JsonFileDefaults::set(const std::string& key, Value value) {
    std::lock_guard lock(mutex_);
    values_[key] = std::move(value);
    save();
}

void JsonFileDefaults::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (values_.erase(key) == 0) return;
    save();
}

std::optional<std::string> JsonFileDefaults::lastWriteError() const {
    std::lock_guard lock(mutex_);
    return lastWriteError_;
}

} // namespace quaymark
