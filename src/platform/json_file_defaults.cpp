#include "platform/json_file_defaults.h"

#include "os/user_folders.h"
#include "platform/atomic_file.h"
#include "platform/base64.h"
#include "platform/json_text_repair.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <pwd.h>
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

// Writes the bytes to the first free name of "<stem>", "<stem>-2", ...; the name, or nothing.
std::optional<fs::path> writeCopy(const std::string& stem, const std::string& bytes) {
    for (int n = 1; n < 1000; ++n) {
        const std::string name = stem + (n == 1 ? "" : "-" + std::to_string(n));
        const int error = writeNewFile(name, bytes, fs::perms::owner_read | fs::perms::owner_write);
        if (error == EEXIST) continue;
        if (error) break;
        return name;
    }
    return std::nullopt;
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
    const json stored = toStored(values);
    std::string text = stored.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    // Indenting a long history of small values can triple its size.
    if (text.size() > kMaxFileBytes)
        text = stored.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    return text;
}

std::optional<json> JsonFileDefaults::decode(const std::string& bytes, std::set<std::string>* unreadable) {
    std::set<std::string> overflowing;
    const std::string text = withoutOverflowingNumbers(repairedJsonText(bytes), overflowing);
    if (nestsTooDeep(text)) return std::nullopt;
    json parsed = json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    for (const auto& key : overflowing)
        parsed.erase(key);
    if (unreadable) *unreadable = std::move(overflowing);
    return fromStored(parsed);
}

void JsonFileDefaults::load() {
    auto contents = readRegularFile(file_, kMaxFileBytes);
    seen_ = contents.stamp;
    values_ = json::object();
    unreadable_ = false;
    keptBytes_.reset();
    if (contents.state == FileContents::State::absent) return; // a first launch
    std::optional<json> values;
    std::set<std::string> unreadableKeys;
    if (contents.state == FileContents::State::read) values = decode(contents.bytes, &unreadableKeys);
    // Anything else (a folder, a FIFO, a device, no permission, far too large) is not ours to replace.
    if (values)
        values_ = std::move(*values);
    else
        unreadable_ = true;
    // Those keys read as absent; the next write would lose what they held.
    if (values && !unreadableKeys.empty()) keptBytes_ = std::move(contents.bytes);
}

void JsonFileDefaults::change(const std::string& key, std::optional<Value> value) {
    if (value)
        values_[key] = *value;
    else
        values_.erase(key);
    changed_[key] = std::move(value);
    save();
}

void JsonFileDefaults::save() {
    if (fileStamp(file_) != seen_) {
        // Edited or replaced on disk since we last saw it: start from what is there now.
        load();
        for (const auto& [key, value] : changed_) {
            if (value)
                values_[key] = *value;
            else
                values_.erase(key);
        }
    }
    const std::string text = encode(values_);
    // A file the next start would set aside as too large is never written.
    if (text.size() > kMaxFileBytes) {
        refuse(file_.string() + " was not written: the settings would take more than the " +
               std::to_string(kMaxFileBytes >> 20) + " MiB a settings file may hold");
        return;
    }
    if (unreadable_) {
        const fs::path unreadable = linkedFile(file_);
        std::string error;
        const auto aside = moveAside(unreadable, ".corrupt-" + timestamp(), error);
        if (!aside) {
            lastWriteError_ = unreadable.string() + ": cannot be moved aside: " + error;
            return;
        }
        std::fprintf(stderr, "quaymark: %s could not be read; it was kept as %s\n", unreadable.c_str(),
                     aside->c_str());
        unreadable_ = false;
    }
    if (keptBytes_) {
        const fs::path read = linkedFile(file_);
        const auto copy = writeCopy(read.string() + ".corrupt-" + timestamp(), *keptBytes_);
        if (!copy) {
            refuse(read.string() + ": some settings could not be read, and the file cannot be kept aside");
            return;
        }
        std::fprintf(stderr, "quaymark: some settings in %s could not be read; the file was kept as %s\n",
                     read.c_str(), copy->c_str());
        keptBytes_.reset();
    }
    lastWriteError_ = writeFileAtomically(file_, text, fs::perms::owner_read | fs::perms::owner_write);
    if (lastWriteError_) return;
    saidError_.reset();
    changed_.clear();
    seen_ = fileStamp(file_);
}

void JsonFileDefaults::refuse(std::string why) {
    lastWriteError_ = why;
    // Every change writes, so the same refusal would come again with each one.
    if (saidError_ != why) std::fprintf(stderr, "quaymark: %s\n", why.c_str());
    saidError_ = std::move(why);
}

void JsonFileDefaults::keepAside(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return;
    std::string raw;
    if (it->is_binary())
        raw.assign(it->get_binary().begin(), it->get_binary().end());
    else
        raw = it->dump(-1, ' ', false, json::error_handler_t::replace);
    if (const auto copy = writeCopy(file_.string() + "." + key + "-" + timestamp(), raw)) {
        std::fprintf(stderr, "quaymark: the stored \"%s\" could not be read; it was kept in %s\n",
                     key.c_str(), copy->c_str());
        return;
    }
    std::fprintf(stderr, "quaymark: the stored \"%s\" could not be read, nor kept aside\n", key.c_str());
}

std::optional<Defaults::Value> JsonFileDefaults::object(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return *it;
}

void JsonFileDefaults::set(const std::string& key, Value value) {
    std::lock_guard lock(mutex_);
    change(key, std::move(value));
}

void JsonFileDefaults::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (!values_.contains(key)) return;
    change(key, std::nullopt);
}

std::optional<std::string> JsonFileDefaults::lastWriteError() const {
    std::lock_guard lock(mutex_);
    return lastWriteError_;
}

} // namespace quaymark
