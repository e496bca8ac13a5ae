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

namespace quaymark {

// The settings file (JSON; data values as {"$data": "<base64>"}) as one process last read or
// wrote it, for the one thread that reads and writes it. Every write takes the file's write lock
// (WriteLock), reads the file again when anyone else wrote it since, puts only the keys changed
// here over what it found (and only the items changed here, for a value of items), and replaces
// the file whole (a temporary file, flushed, swapped in). A writer that holds the lock and stops
// (a debugger, Ctrl+Z) is waited for a second at most: past that the write goes ahead without the
// lock, and a write that finds it replaced a file it had not read (written meanwhile without the
// lock) is made again over that file, so no writer's change is lost. A file that cannot be read
// at start (not parsed, not a regular file, far too large) is moved aside to
// "<name>.corrupt-<time>" before anything new is written; until then every key reads as absent.
// One emptied or damaged behind the app's back later keeps what the app had read: that is what
// the next write puts back.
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
    // Writes the changes over the file as it is now. Answers why it was not written; `reread` tells
    // whether the file was read again first.
    std::optional<std::string> write(const Changes& changes, const KeepWaiting& keepWaiting, bool& reread);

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
    // The lock for a write, or nothing past the wait (said once on standard error).
    std::optional<WriteLock> lockForWriting(const KeepWaiting& keepWaiting);
    // Leaves the file as it is and says why, once for each reason.
    std::string refuse(std::string why);

    std::filesystem::path file_;
    nlohmann::json values_ = nlohmann::json::object();
    bool unreadable_ = false; // the file on disk could not be read and is not ours to overwrite
    // The file as read, when some of its members could not be: copied aside before it is replaced.
    std::optional<std::string> keptBytes_;
    std::optional<FileStamp> seen_;        // the file as last read or written; nothing when there was none
    uint64_t writes_ = 0;                  // the write lock's count when the file was last read or written
    bool current_ = false;                 // values_ are what the file holds (not after a failed write)
    std::optional<std::string> saidError_; // the last write error told on standard error
    std::optional<std::string> saidLock_;  // the last trouble with the lock told on standard error
    bool readGood_ = false;                // values_ were read from a good file once
};

} // namespace quaymark
