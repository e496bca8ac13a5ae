#include "platform/json_file_defaults.h"

#include "os/file_watch.h"
#include "os/user_folders.h"
#include "platform/atomic_file.h"
#include "platform/pending_changes.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace quaymark {

namespace {
// A start reads without the write lock after this: a writer that never lets go cannot hold it up.
constexpr auto kStartLockWait = std::chrono::seconds(1);
constexpr auto kUnwatchedLook = std::chrono::milliseconds(2000);
// A write that failed is tried again this long after, whether or not more changes came.
constexpr auto kRetryAfter = std::chrono::seconds(3);
// How often changes left beside the file look for its lock to be free, to be put into it.
constexpr auto kPendingLook = std::chrono::seconds(1);

// What was not saved, for a message: each key by name, or by what its edits amount to where the
// key's form says ("3 activity events, about ports 3000 and 5173").
std::string unsavedText(const std::set<std::string>& keys, const SettingsFile::Changes& changes) {
    std::string text;
    for (const auto& key : keys) {
        std::string said = "\"" + key + "\"";
        const auto change = changes.find(key);
        const auto form = registeredItemForm(key);
        if (change != changes.end() && change->second.items && form && form->describe)
            if (auto described = form->describe(change->second.items->edits()); !described.empty())
                said = std::move(described);
        text += (text.empty() ? "" : ", ") + said;
    }
    return text;
}
} // namespace

// What the owner's thread and the writer share. The writer holds it too, so a writer given up on
// at quit ends on its own without touching the owner.
struct JsonFileDefaults::Shared {
    explicit Shared(fs::path f)
        : file(std::move(f)), watch(linkedFile(file), PendingChanges::prefix(linkedFile(file))) {}

    const fs::path file;
    FileWatch watch;                    // waited on by the writer; woken from any thread
    std::atomic<bool> abandoned{false}; // the owner stopped waiting: give up at once

    mutable std::mutex mutex;
    mutable std::condition_variable progress; // read, a round of writing done, ended
    bool loaded = false;
    bool stopping = false;
    bool finished = false;
    json values = json::object();  // what reads answer: the file as last read, and the changes since
    SettingsFile::Changes pending; // changes not handed to the writer yet
    // Item edits not yet made on `values`: a long list edited on every scan is joined again by the
    // writer or when it is read, not on the thread that edits it.
    std::map<std::string, ItemEdits> unapplied;
    uint64_t changes = 0; // changes made so far
    uint64_t tried = 0;   // changes written, or whose write failed
    std::optional<std::string> lastWriteError;
    std::set<std::string> unsaved;         // keys changed and not written yet
    std::optional<std::string> writesFail; // why writes fail, as told; nothing while they succeed
    std::vector<std::function<void()>> whenLoaded;
    std::function<void()> changedElsewhere;
    std::function<void(std::optional<std::string>)> toldWritesFail;

    // What reads answer once the file was read (under the lock): it, with the changes not written
    // yet on top. The values replaced come back, to be let go outside the lock.
    json show(json read) {
        current();
        SettingsFile::apply(read, pending);
        unapplied.clear(); // the file read holds them, or `pending` does
        std::swap(values, read);
        return read;
    }

    // The values with the edits of one key made, or of every key (under the lock).
    json& current(const std::string* key = nullptr) {
        SettingsFile::Changes edits;
        for (auto it = unapplied.begin(); it != unapplied.end();) {
            if (key && it->first != *key) {
                ++it;
                continue;
            }
            edits.emplace(it->first, SettingsFile::Change{std::nullopt, std::move(it->second)});
            it = unapplied.erase(it);
        }
        if (!edits.empty()) SettingsFile::apply(values, edits);
        return values;
    }
};

JsonFileDefaults::JsonFileDefaults(fs::path file) : shared_(std::make_shared<Shared>(std::move(file))) {
    writer_ = std::thread([shared = shared_] { run(shared); });
}

JsonFileDefaults::~JsonFileDefaults() {
    Shared& s = *shared_;
    {
        std::lock_guard lock(s.mutex);
        s.stopping = true;
    }
    s.watch.wake();
    std::unique_lock lock(s.mutex);
    if (s.progress.wait_for(lock, kFlushLimit, [&] { return s.finished; })) {
        const auto unsaved = unsavedText(s.unsaved, s.pending);
        const auto why = s.lastWriteError.value_or("");
        lock.unlock();
        writer_.join();
        if (!unsaved.empty())
            std::fprintf(stderr, "quaymark: quitting with changes not saved (%s): %s\n", why.c_str(),
                         unsaved.c_str());
        return;
    }
    // A disk that hangs, or a lock nobody lets go: quitting does not wait for it.
    s.abandoned = true;
    const auto unsaved = unsavedText(s.unsaved, s.pending);
    lock.unlock();
    s.watch.wake();
    writer_.detach();
    if (!unsaved.empty())
        std::fprintf(stderr,
                     "quaymark: %s: the latest settings could not be written in time; not saved: %s\n",
                     s.file.c_str(), unsaved.c_str());
}

void JsonFileDefaults::run(const std::shared_ptr<Shared>& shared) {
    Shared& s = *shared;
    const auto keepWaiting = [&s] { return !s.abandoned; };
    SettingsFile file(s.file);
    const auto start = std::chrono::steady_clock::now();
    file.read([&] { return keepWaiting() && std::chrono::steady_clock::now() - start < kStartLockWait; });
    std::vector<std::function<void()>> callbacks;
    {
        json read = file.values();
        std::unique_lock lock(s.mutex);
        read = s.show(std::move(read));
        s.loaded = true;
        // Nobody waits for the file any more once its owner is going.
        if (!s.stopping) callbacks = std::exchange(s.whenLoaded, {});
    }
    s.progress.notify_all();
    for (auto& callback : callbacks)
        callback();

    using Clock = std::chrono::steady_clock;
    bool fileChanged = false;
    // A write that failed is tried again with the next change, and on its own a while later; on
    // the way out once more.
    bool failed = false;
    uint64_t failedAt = 0;
    Clock::time_point retryAt;
    bool triedStopping = false;
    Clock::time_point pendingLookAt;
    while (!s.abandoned) {
        const auto now = Clock::now();
        SettingsFile::Changes writing;
        uint64_t upTo = 0;
        bool stopping = false;
        {
            std::lock_guard lock(s.mutex);
            stopping = s.stopping;
            upTo = s.changes;
            if (!failed || failedAt != s.changes || now >= retryAt || (stopping && !triedStopping))
                writing = std::exchange(s.pending, {});
        }
        bool reread = false;
        bool tried = false;
        std::optional<std::string> error;
        if (!writing.empty()) {
            triedStopping = stopping;
            error = file.write(writing, keepWaiting, reread);
            tried = true;
            // The first write may have made the folder.
            s.watch.watch();
        } else if (stopping) {
            break;
        } else if (fileChanged) {
            reread = file.refresh(keepWaiting);
        } else if (file.pendingBeside() && now >= pendingLookAt) {
            tried = file.putInPending(error, reread);
            pendingLookAt = now + kPendingLook;
        } else {
            // A folder not there yet cannot be watched: look at the file now and then instead.
            const bool watched = s.watch.watch();
            std::optional<Clock::time_point> wakeAt;
            if (!watched) wakeAt = now + kUnwatchedLook;
            if (failed) wakeAt = std::min(wakeAt.value_or(retryAt), retryAt);
            if (file.pendingBeside()) wakeAt = std::min(wakeAt.value_or(pendingLookAt), pendingLookAt);
            std::optional<std::chrono::milliseconds> limit;
            if (wakeAt)
                limit = std::max(std::chrono::milliseconds(0),
                                 std::chrono::duration_cast<std::chrono::milliseconds>(*wakeAt - now));
            const auto woken = s.watch.wait(limit);
            fileChanged = woken.fileChanged || (!watched && !woken.woken && file.changedOnDisk());
            continue;
        }
        fileChanged = false;
        if (!writing.empty()) {
            failed = error.has_value();
            failedAt = upTo;
            retryAt = now + kRetryAfter;
        }
        json read = reread ? file.values() : json();
        std::function<void()> changed;
        std::function<void(std::optional<std::string>)> tell;
        {
            std::lock_guard lock(s.mutex);
            if (!writing.empty()) {
                s.tried = upTo;
                s.lastWriteError = error;
                for (auto& [key, change] : writing) {
                    if (!error) {
                        if (!s.pending.count(key)) s.unsaved.erase(key);
                        continue;
                    }
                    // Tried again, with the newer changes made on top.
                    if (auto newer = s.pending.find(key); newer != s.pending.end())
                        change.then(std::move(newer->second));
                    s.pending.insert_or_assign(key, std::move(change));
                }
            }
            if (reread) {
                read = s.show(std::move(read));
                if (read != s.values) changed = s.changedElsewhere;
            } else {
                s.current();
            }
            // Told once for each reason, and once when writes succeed again.
            if (tried && error != s.writesFail) {
                s.writesFail = error;
                tell = s.toldWritesFail;
                if (error)
                    std::fprintf(stderr, "quaymark: settings and history are not saved: %s\n",
                                 error->c_str());
                else
                    std::fprintf(stderr, "quaymark: settings and history are saved again in %s\n",
                                 s.file.c_str());
            }
        }
        s.progress.notify_all();
        if (changed) changed();
        if (tell) tell(error);
    }
    std::lock_guard lock(s.mutex);
    s.finished = true;
    s.progress.notify_all();
}

fs::path JsonFileDefaults::standardPath() {
    return configHome() / "quaymark" / "defaults.json";
}

const fs::path& JsonFileDefaults::path() const {
    return shared_->file;
}

void JsonFileDefaults::change(const std::string& key, SettingsFile::Change change) {
    {
        std::lock_guard lock(shared_->mutex);
        if (change.items) {
            shared_->unapplied[key].then(*change.items);
        } else {
            shared_->unapplied.erase(key);
            SettingsFile::apply(shared_->values, {{key, change}});
        }
        if (auto earlier = shared_->pending.find(key); earlier != shared_->pending.end())
            earlier->second.then(std::move(change));
        else
            shared_->pending.emplace(key, std::move(change));
        shared_->unsaved.insert(key);
        ++shared_->changes;
    }
    shared_->watch.wake();
}

void JsonFileDefaults::set(const std::string& key, Value value) {
    change(key, {std::move(value), std::nullopt});
}

void JsonFileDefaults::edit(const std::string& key, ItemEdits edits) {
    change(key, {std::nullopt, std::move(edits)});
}

void JsonFileDefaults::whenChangedElsewhere(std::function<void()> callback) {
    std::lock_guard lock(shared_->mutex);
    shared_->changedElsewhere = std::move(callback);
}

void JsonFileDefaults::whenWritesFail(std::function<void(std::optional<std::string>)> callback) {
    std::optional<std::string> failing;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->toldWritesFail = callback;
        failing = shared_->writesFail;
    }
    // Writes may have failed before anyone asked.
    if (failing && callback) callback(failing);
}

void JsonFileDefaults::remove(const std::string& key) {
    {
        // Before the file is read, a removal is kept whether or not the key turns out to be there.
        std::lock_guard lock(shared_->mutex);
        if (shared_->loaded && !shared_->current(&key).contains(key)) return;
    }
    change(key, {});
}

std::optional<Defaults::Value> JsonFileDefaults::object(const std::string& key) const {
    std::unique_lock lock(shared_->mutex);
    shared_->progress.wait(lock, [this] { return shared_->loaded; });
    const json& values = shared_->current(&key);
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return *it;
}

void JsonFileDefaults::keepAside(const std::string& key) const {
    if (auto value = object(key)) SettingsFile::keepAside(shared_->file, key, *value);
}

void JsonFileDefaults::whenLoaded(std::function<void()> callback) {
    {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->loaded) {
            shared_->whenLoaded.push_back(std::move(callback));
            return;
        }
    }
    callback();
}

bool JsonFileDefaults::flush(std::chrono::milliseconds limit) const {
    std::unique_lock lock(shared_->mutex);
    const uint64_t made = shared_->changes;
    return shared_->progress.wait_for(lock, limit,
                                      [&] { return shared_->tried >= made || shared_->finished; });
}

std::optional<std::string> JsonFileDefaults::lastWriteError() const {
    flush();
    std::lock_guard lock(shared_->mutex);
    return shared_->lastWriteError;
}

} // namespace quaymark
