#pragma once

#include "platform/file_reading.h"
#include "platform/stored_items.h"
#include "platform/write_lock.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quaymark {

// The settings file (JSON; data values as {"$data": "<base64>"}) as one process last read or
// wrote it, for the one thread that reads and writes it. Every write takes the file's write lock
// (WriteLock), reads the file again when anyone else wrote it since, puts only the keys changed
// here over what it found (and only the items changed here, for a value of items), and replaces
// the file whole (a temporary file, flushed, swapped in). A writer that holds the lock and stops
// (a debugger, Ctrl+Z) is waited for a second at most: past that, as where the file cannot be
// locked at all, the changes go into a file of their own beside it (PendingChanges), which every
// read applies over the file and the next write under the lock puts into it, so no writer's change
// is lost however many write at once (a file of changes that cannot be read is kept aside and
// named, never removed). A write under the lock that finds it replaced a file it had
// not read (one written by a program that takes no lock) puts the changes over that one again.
// A file that cannot be read at start (not parsed, not a regular file, far too large) is moved
// aside to "<name>.corrupt-<time>" before anything new is written; until then every key reads as
// absent.
// One emptied or damaged behind the app's back later keeps what the app had read: that is what
// the next write puts back. The file keeps the permissions it has; one the user made read-only
// is not written.
class SettingsFile {
  public:
    // A change of one key: a new value, a removal, or edits of the items the value holds.
    struct Change {
        std::optional<nlohmann::json> value; // the new value; nothing for a removal
        std::optional<ItemEdits> items;      // when set, the change is these edits instead

        // This change and then a later one of the same key, as one.
        void then(Change later);
    };
    using Changes = std::map<std::string, Change>;
    using KeepWaiting = std::function<bool()>;

    explicit SettingsFile(std::filesystem::path file);

    // Sets, removes or edits each changed key.
    static void apply(nlohmann::json& values, const Changes& changes);

    // How long a write waits for another process's lock before it writes without it.
    static constexpr std::chrono::milliseconds kLockWait{1000};

    // Larger than any real settings file; a larger one is not read.
    static constexpr size_t kMaxFileBytes = 8 * 1024 * 1024;

    const std::filesystem::path& path() const { return file_; }
    // The values as last read or written here.
    const nlohmann::json& values() const { return values_; }

    // Reads the file as it is now. Takes the write lock first while `keepWaiting` says so, and
    // reads without it after, so a writer that never lets go cannot hold up a start.
    void read(const KeepWaiting& keepWaiting);
    // Whether the file on disk may no longer be the one last read or written here.
    bool changedOnDisk() const;
    // Reads the file again, under the write lock, when someone else wrote it since; whether it did.
    bool refresh(const KeepWaiting& keepWaiting);
    // Writes the changes over the file as it is now, or beside it past the lock's wait. Answers why
    // they were not written; `reread` tells whether the file was read again first.
    std::optional<std::string> write(const Changes& changes, const KeepWaiting& keepWaiting, bool& reread);
    // Whether changes written beside the file wait to be put into it (or a file of them that
    // cannot be read waits to be kept aside).
    bool pendingBeside() const { return !pendingNames_.empty() || !damagedNames_.empty(); }
    // Puts them into the file when its lock is free now; whether it was, with `error` and `reread`
    // as `write` gives them.
    bool putInPending(std::optional<std::string>& error, bool& reread);

    // The stored form of the values and back; nothing when the text is not a JSON object.
    // Ill-formed UTF-8 and lone surrogates read as U+FFFD. A member holding a number no double
    // can hold (1e400) cannot be read: it is left out, and named in `unreadable` when given.
    // The stored form is indented unless that would pass the size a file is read back at; then it
    // is written compact.
    static std::string encode(const nlohmann::json& values);
    static std::optional<nlohmann::json> decode(const std::string& text,
                                                std::set<std::string>* unreadable = nullptr);

    // Writes the stored form of a value to "<name>.<key>-<time>" beside the file, for a value the
    // app cannot read and is about to replace, and says where on standard error.
    static void keepAside(const std::filesystem::path& file, const std::string& key,
                          const nlohmann::json& value);

  private:
    void load();
    // Sets values_ from what the file holds; false when it cannot be read.
    bool takeUp(const FileContents& contents);
    // The lock for a write, or nothing past the wait or when it cannot be had (said once on
    // standard error).
    std::optional<WriteLock> lockForWriting(const KeepWaiting& keepWaiting);
    std::optional<std::string> writeLocked(WriteLock& lock, const Changes& changes, bool& reread);
    std::optional<std::string> writeBeside(const Changes& changes, bool& reread);
    // Says once that a file of changes stays where it is, and leaves it alone from then on.
    void leaveStuck(const std::string& name, const std::string& why);
    // The permissions the file has, which a write keeps; a new file's: the user's alone.
    std::filesystem::perms permissionsToKeep() const;
    // Why the file may not be written, when the user made it read-only.
    std::optional<std::string> madeReadOnly() const;

    std::filesystem::path file_;
    nlohmann::json values_ = nlohmann::json::object();
    bool unreadable_ = false; // the file on disk could not be read and is not ours to overwrite
    // The file as read, when some of its members could not be: copied aside before it is replaced.
    std::optional<std::string> keptBytes_;
    std::optional<FileStamp> seen_; // the file as last read or written; nothing when there was none
    // Held open, so that no other file takes its inode while its stamp is compared.
    UniqueFd seenFile_;
    // The files of changes beside the file as last read, in order; of them, those read and
    // applied over values_ (pendingNames_), and those that could not be read (kept aside by the
    // next write, never removed).
    std::vector<std::string> listedNames_;
    std::vector<std::string> pendingNames_;
    std::vector<std::string> damagedNames_;
    // Files of changes put into the file that could be neither removed nor kept aside: no longer
    // read, nor tried again.
    std::set<std::string> stuck_;
    std::vector<Changes> pending_;
    uint64_t writes_ = 0;                 // the write lock's count when the file was last read or written
    bool current_ = false;                // values_ are what the file holds (not after a failed write)
    std::optional<std::string> saidLock_; // the last trouble with the lock told on standard error
    bool readGood_ = false;               // values_ were read from a good file once
};

} // namespace quaymark
