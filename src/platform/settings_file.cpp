#include "platform/settings_file.h"

#include "platform/atomic_file.h"
#include "platform/base64.h"
#include "platform/json_text_repair.h"
#include "platform/pending_changes.h"
#include "platform/write_lock.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace quaymark {

namespace {
constexpr const char* kDataKey = "$data";

// `v` with `convert` applied to each value of an array or object; any other value as it is.
template <class Convert> json withEachInside(const json& v, Convert convert) {
    if (!v.is_array() && !v.is_object()) return v;
    json out = v.is_array() ? json::array() : json::object();
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (v.is_array())
            out.push_back(convert(*it));
        else
            out[it.key()] = convert(it.value());
    }
    return out;
}

// Data values become {"$data": base64} on disk and binary values in memory.
json toStored(const json& v) {
    if (v.is_binary()) {
        const auto& b = v.get_binary();
        return json{{kDataKey, base64Encode(std::vector<uint8_t>(b.begin(), b.end()))}};
    }
    return withEachInside(v, toStored);
}

json fromStored(const json& v) {
    if (v.is_object() && v.size() == 1 && v.contains(kDataKey) && v[kDataKey].is_string()) {
        if (auto bytes = base64Decode(v[kDataKey].get<std::string>())) return json::binary(std::move(*bytes));
    }
    return withEachInside(v, fromStored);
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

SettingsFile::SettingsFile(fs::path file) : file_(std::move(file)) {}

void SettingsFile::Change::then(Change later) {
    if (!later.items) {
        *this = std::move(later);
    } else if (items) {
        items->then(*later.items);
    } else {
        // Edits of a value set or removed here are made on that value at once.
        value = later.items->appliedTo(value ? &*value : nullptr);
    }
}

void SettingsFile::apply(json& values, const Changes& changes) {
    for (const auto& [key, change] : changes) {
        if (change.items) {
            const auto it = values.find(key);
            json edited = change.items->appliedTo(it != values.end() ? &*it : nullptr);
            values[key] = std::move(edited);
        } else if (change.value) {
            values[key] = *change.value;
        } else {
            values.erase(key);
        }
    }
}

std::string SettingsFile::encode(const json& values) {
    const json stored = toStored(values);
    std::string text = stored.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    // Indenting a long history of small values can triple its size.
    if (text.size() > kMaxFileBytes)
        text = stored.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    return text;
}

std::optional<json> SettingsFile::decode(const std::string& bytes, std::set<std::string>* unreadable) {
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

void SettingsFile::load() {
    const fs::path real = linkedFile(file_);
    FileContents contents;
    std::vector<std::string> names, applied, damaged;
    std::vector<Changes> pending;
    // A writer that holds the lock replaces the file and then removes the changes it put in: read
    // again when that came in between, so none is missed and none is applied twice.
    for (int tries = 0; tries < 4; ++tries) {
        const auto before = fileStamp(file_);
        names = PendingChanges::list(real);
        contents = readRegularFile(file_, kMaxFileBytes, &seenFile_);
        pending.clear();
        applied.clear();
        damaged.clear();
        for (const auto& name : names) {
            // In the file already, and there to stay.
            if (stuck_.count(name)) continue;
            auto changes = PendingChanges::read(real, name);
            if (changes.state == PendingChanges::Read::State::unreadable) damaged.push_back(name);
            if (changes.state != PendingChanges::Read::State::read) continue;
            pending.push_back(std::move(changes.changes));
            applied.push_back(name);
        }
        if (before == contents.stamp && fileStamp(file_) == contents.stamp &&
            PendingChanges::list(real) == names)
            break;
    }
    seen_ = contents.stamp;
    listedNames_ = std::move(names);
    pendingNames_ = std::move(applied);
    damagedNames_ = std::move(damaged);
    pending_ = std::move(pending);
    current_ = true;
    if (!takeUp(contents)) {
        unreadable_ = true;
        // Emptied or damaged behind the app's back: what was read before is what the next write
        // puts back. Anything else (a folder, a FIFO, a device, no permission, far too large) is
        // not ours to replace.
        if (!readGood_) values_ = json::object();
    }
    for (const auto& changes : pending_)
        apply(values_, changes);
}

bool SettingsFile::takeUp(const FileContents& contents) {
    unreadable_ = false;
    keptBytes_.reset();
    if (contents.state == FileContents::State::absent) { // a first launch, or a reset by hand
        values_ = json::object();
        return true;
    }
    if (contents.state != FileContents::State::read) return false;
    // No writer leaves a file empty: it was cut short, and what was read before stays.
    if (contents.bytes.empty() && readGood_) return true;
    std::set<std::string> unreadableKeys;
    auto values = decode(contents.bytes, &unreadableKeys);
    if (!values) return false;
    values_ = std::move(*values);
    readGood_ = true;
    // Those keys read as absent; the next write would lose what they held.
    if (!unreadableKeys.empty()) keptBytes_ = contents.bytes;
    return true;
}

std::optional<WriteLock> SettingsFile::lockForWriting(const KeepWaiting& keepWaiting) {
    const auto giveUp = std::chrono::steady_clock::now() + kLockWait;
    std::string error;
    auto lock = WriteLock::take(
        linkedFile(file_), true, [&] { return keepWaiting() && std::chrono::steady_clock::now() < giveUp; },
        error);
    if (lock) saidLock_.reset();
    if (lock || !keepWaiting()) return lock;
    const std::string why =
        error.empty() ? "another process held the lock of " + file_.string() +
                            " for more than a second; changes are written beside it until "
                            "the lock is free"
                      : error + "; changes are written beside " + file_.string() + " until it can be locked";
    // Every write would say it again.
    if (saidLock_ != why) std::fprintf(stderr, "quaymark: %s\n", why.c_str());
    saidLock_ = why;
    return lock;
}

void SettingsFile::read(const KeepWaiting& keepWaiting) {
    // No lock file means no writer that takes the lock has written yet; none is made for a read.
    std::string error;
    const auto lock = WriteLock::take(linkedFile(file_), false, keepWaiting, error);
    writes_ = lock ? lock->writes() : WriteLock::peekWrites(linkedFile(file_));
    load();
}

bool SettingsFile::changedOnDisk() const {
    return fileStamp(file_) != seen_ || PendingChanges::list(linkedFile(file_)) != listedNames_;
}

bool SettingsFile::refresh(const KeepWaiting& keepWaiting) {
    if (current_ && !changedOnDisk()) return false;
    // Files are only ever replaced whole, so one read without the lock is whole too.
    const auto giveUp = std::chrono::steady_clock::now() + kLockWait;
    std::string error;
    const auto lock = WriteLock::take(
        linkedFile(file_), false, [&] { return keepWaiting() && std::chrono::steady_clock::now() < giveUp; },
        error);
    const uint64_t writes = lock ? lock->writes() : WriteLock::peekWrites(linkedFile(file_));
    if (current_ && !changedOnDisk() && writes == writes_) return false;
    writes_ = writes;
    load();
    return true;
}

std::optional<std::string> SettingsFile::write(const Changes& changes, const KeepWaiting& keepWaiting,
                                               bool& reread) {
    reread = false;
    if (auto why = madeReadOnly()) return *why;
    auto lock = lockForWriting(keepWaiting);
    if (lock) return writeLocked(*lock, changes, reread);
    if (!keepWaiting()) return file_.string() + " was not written: another process kept its lock";
    return writeBeside(changes, reread);
}

bool SettingsFile::putInPending(std::optional<std::string>& error, bool& reread) {
    reread = false;
    if (!pendingBeside() || madeReadOnly()) return false;
    std::string trouble;
    auto lock = WriteLock::take(
        linkedFile(file_), true, [] { return false; }, trouble);
    if (!lock) return false;
    error = writeLocked(*lock, {}, reread);
    return true;
}

fs::perms SettingsFile::permissionsToKeep() const {
    std::error_code ec;
    const auto status = fs::status(file_, ec);
    if (ec || !fs::is_regular_file(status)) return fs::perms::owner_read | fs::perms::owner_write;
    return status.permissions() & fs::perms::all;
}

std::optional<std::string> SettingsFile::madeReadOnly() const {
    // The user's choice stands: a file made read-only is not made writable by writing it.
    if ((permissionsToKeep() & fs::perms::owner_write) == fs::perms::none)
        return file_.string() + " is read-only";
    return std::nullopt;
}

std::optional<std::string> SettingsFile::writeBeside(const Changes& changes, bool& reread) {
    // Ahead of the file until it is read again.
    apply(values_, changes);
    current_ = false;
    if (auto error = PendingChanges::add(linkedFile(file_), changes, values_)) return *error;
    load();
    reread = true;
    return std::nullopt;
}

std::optional<std::string> SettingsFile::writeLocked(WriteLock& lock, const Changes& changes, bool& reread) {
    if (!current_ || changedOnDisk() || lock.writes() != writes_) {
        // Written by someone else since: start from what is there now.
        load();
        reread = true;
    }
    const fs::perms permissions = permissionsToKeep();
    // A program that takes no lock may have replaced the file between the read and the swap: then
    // the changes waiting beside it and this write's go over what it wrote, again.
    constexpr int kMostRounds = 8;
    for (int round = 1;; ++round) {
        apply(values_, changes);
        current_ = false; // ahead of the file until it is written
        const std::string text = encode(values_);
        // A file the next start would set aside as too large is never written.
        if (text.size() > kMaxFileBytes) {
            return file_.string() + " was not written: the settings would take more than the " +
                   std::to_string(kMaxFileBytes >> 20) + " MiB a settings file may hold";
        }
        if (unreadable_) {
            const fs::path unreadable = linkedFile(file_);
            std::string error;
            const auto aside = moveAside(unreadable, ".corrupt-" + timestamp(), error);
            if (!aside) return unreadable.string() + ": cannot be moved aside: " + error;
            std::fprintf(stderr, "quaymark: %s could not be read; it was kept as %s\n", unreadable.c_str(),
                         aside->c_str());
            unreadable_ = false;
        }
        if (keptBytes_) {
            const fs::path read = linkedFile(file_);
            const auto copy = writeCopy(read.string() + ".corrupt-" + timestamp(), *keptBytes_);
            if (!copy)
                return read.string() + ": some settings could not be read, and the file cannot be kept aside";
            std::fprintf(stderr, "quaymark: some settings in %s could not be read; the file was kept as %s\n",
                         read.c_str(), copy->c_str());
            keptBytes_.reset();
        }
        std::optional<FileContents> unread;
        const auto seen = seen_;
        const auto replaced = [&](const fs::path& previous) {
            if (fileStamp(previous) != seen) unread = readRegularFile(previous, kMaxFileBytes);
        };
        // Stamped before the swap: once it is in place another writer may already have swapped it out.
        std::optional<FileStamp> written;
        UniqueFd writtenFile;
        const auto stamp = [&](const fs::path& temporary) {
            writtenFile = UniqueFd(::open(temporary.c_str(), O_RDONLY | O_CLOEXEC));
            written = fileStamp(temporary);
            return true;
        };
        if (auto error = writeFileAtomically(file_, text, permissions, stamp, replaced)) return *error;
        seen_ = written;
        seenFile_ = std::move(writtenFile);
        if (!unread || round == kMostRounds || !takeUp(*unread)) break;
        for (const auto& waiting : pending_)
            apply(values_, waiting);
        reread = true;
    }
    // In the file now.
    const fs::path real = linkedFile(file_);
    for (const auto& name : pendingNames_)
        if (auto why = PendingChanges::remove(real, name)) leaveStuck(name, *why);
    // What could not be read is kept, never removed: the user may still recover the change.
    for (const auto& name : damagedNames_) {
        std::string why;
        if (const auto aside = PendingChanges::keepAside(real, name, timestamp(), why))
            std::fprintf(stderr, "quaymark: changes in %s could not be read; the file was kept as %s\n",
                         (real.parent_path() / name).c_str(), aside->c_str());
        else
            leaveStuck(name, "it cannot be read, nor kept aside: " + why);
    }
    pendingNames_.clear();
    damagedNames_.clear();
    pending_.clear();
    lock.counted();
    writes_ = lock.writes();
    current_ = true;
    return std::nullopt;
}

void SettingsFile::leaveStuck(const std::string& name, const std::string& why) {
    // Told and left alone from now on: trying again would rewrite the whole file every time.
    if (!stuck_.insert(name).second) return;
    std::fprintf(stderr, "quaymark: %s cannot be removed (%s); it is left there and no longer read\n",
                 (linkedFile(file_).parent_path() / name).c_str(), why.c_str());
}

void SettingsFile::keepAside(const fs::path& file, const std::string& key, const json& value) {
    std::string raw;
    if (value.is_binary())
        raw.assign(value.get_binary().begin(), value.get_binary().end());
    else
        raw = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (const auto copy = writeCopy(file.string() + "." + key + "-" + timestamp(), raw)) {
        std::fprintf(stderr, "quaymark: the stored \"%s\" could not be read; it was kept in %s\n",
                     key.c_str(), copy->c_str());
        return;
    }
    std::fprintf(stderr, "quaymark: the stored \"%s\" could not be read, nor kept aside\n", key.c_str());
}

} // namespace quaymark
