#include "platform/pending_changes.h"

#include "platform/atomic_file.h"
#include "platform/file_reading.h"
#include "platform/stored_items.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace quaymark::PendingChanges {

namespace {
fs::path folderOf(const fs::path& file) {
    return file.parent_path().empty() ? fs::path(".") : file.parent_path();
}

// The order a name holds (its first field), 0 when it holds none.
long long orderOf(const std::string& name, size_t prefixLength) {
    long long order = 0;
    for (size_t i = prefixLength; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
        if (order > (std::numeric_limits<long long>::max() - 9) / 10)
            return std::numeric_limits<long long>::max();
        order = order * 10 + (name[i] - '0');
    }
    return order;
}

// {"key": {"value": v}} for a value set, {"key": {}} for a removal, {"key": {"items": [[id, item],
// [id]], "joined": v}} for items put and removed.
json stored(const SettingsFile::Changes& changes, const json& values) {
    json out = json::object();
    for (const auto& [key, change] : changes) {
        json entry = json::object();
        if (change.items) {
            json items = json::array();
            for (const auto& [id, item] : change.items->edits())
                items.push_back(item ? json::array({id, *item}) : json::array({id}));
            entry["items"] = std::move(items);
            if (const auto it = values.find(key); it != values.end()) entry["joined"] = *it;
        } else if (change.value) {
            entry["value"] = *change.value;
        }
        out[key] = std::move(entry);
    }
    return out;
}

std::optional<SettingsFile::Change> changeOf(const std::string& key, const json& entry) {
    if (!entry.is_object()) return std::nullopt;
    SettingsFile::Change change;
    if (const auto items = entry.find("items"); items != entry.end() && items->is_array()) {
        const auto form = registeredItemForm(key);
        if (!form) {
            const auto joined = entry.find("joined");
            if (joined == entry.end()) return std::nullopt;
            change.value = *joined;
            return change;
        }
        std::vector<ItemEdits::Edit> edits;
        for (const auto& edit : *items) {
            if (!edit.is_array() || edit.empty() || !edit[0].is_string()) continue;
            edits.emplace_back(edit[0].get<std::string>(),
                               edit.size() > 1 ? std::optional(edit[1]) : std::nullopt);
        }
        change.items = ItemEdits::of(form, std::move(edits));
    } else if (const auto value = entry.find("value"); value != entry.end()) {
        change.value = *value;
    }
    return change;
}
} // namespace

std::string prefix(const fs::path& file) {
    return "." + file.filename().string() + ".pending-";
}

std::vector<std::string> list(const fs::path& file) {
    const std::string start = prefix(file);
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folderOf(file), ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.rfind(start, 0) == 0) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string nextName(const fs::path& file, const std::vector<std::string>& existing) {
    static std::atomic<unsigned> written{0};
    const std::string start = prefix(file);
    // The clock's nanoseconds where it moves on; one past the latest beside the file where it was
    // set back, so a change made after another is never put before it.
    long long order = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
    for (const auto& name : existing)
        if (name.rfind(start, 0) == 0) order = std::max(order, orderOf(name, start.size()) + 1);
    char name[64];
    std::snprintf(name, sizeof name, "%020lld-%d-%u", order, static_cast<int>(::getpid()), ++written);
    return start + name;
}

std::optional<std::string> add(const fs::path& file, const SettingsFile::Changes& changes,
                               const json& values) {
    const int error = addFileAtomically(folderOf(file) / nextName(file, list(file)),
                                        SettingsFile::encode(stored(changes, values)),
                                        fs::perms::owner_read | fs::perms::owner_write, file);
    // Named after the settings file, whichever file of changes it was: the same reason reads the same.
    if (error) return file.string() + ": " + std::strerror(error);
    return std::nullopt;
}

Read read(const fs::path& file, const std::string& name) {
    const auto contents = readRegularFile(folderOf(file) / name, SettingsFile::kMaxFileBytes);
    if (contents.state == FileContents::State::absent) return {};
    const auto entries =
        contents.state == FileContents::State::read ? SettingsFile::decode(contents.bytes) : std::nullopt;
    if (!entries) return {Read::State::unreadable, {}};
    Read result{Read::State::read, {}};
    for (auto it = entries->begin(); it != entries->end(); ++it)
        if (auto change = changeOf(it.key(), it.value()))
            result.changes.emplace(it.key(), std::move(*change));
    return result;
}

std::optional<std::string> remove(const fs::path& file, const std::string& name) {
    const fs::path path = folderOf(file) / name;
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return std::nullopt;
    return path.string() + ": " + std::strerror(errno);
}

std::optional<fs::path> keepAside(const fs::path& file, const std::string& name, const std::string& time,
                                  std::string& why) {
    // Without the leading dot: seen, and no longer one of the files of changes.
    const fs::path folder = folderOf(file);
    return moveAsideAs(folder / name, folder / (name.substr(1) + ".corrupt-" + time), why);
}

} // namespace quaymark::PendingChanges
