#pragma once

#include "platform/defaults.h"
#include "platform/file_reading.h"

#include <filesystem>
#include <set>

namespace quaymark {

// Defaults kept in one JSON file (data values as {"$data": "<base64>"}), written whole,
// atomically, at every change. When the file changed on disk since it was last read or written
// (the user, a sync tool, another instance), it is read again first and only the keys changed
// here are written on top. A file that cannot be read (not parsed, not a regular file, far too
// large) is moved aside to "<name>.corrupt-<time>" before anything new is written; until then
// every key reads as absent.
class JsonFileDefaults final : public Defaults {
  public:
    explicit JsonFileDefaults(std::filesystem::path file = standardPath());

    // $XDG_CONFIG_HOME/quaymark/defaults.json (~/.config/... when unset or not absolute).
    static std::filesystem::path standardPath();

    std::optional<Value> object(const std::string& key) const override;
    void set(const std::string& key, Value value) override;
    void remove(const std::string& key) override;
    // Writes the stored form of the key's value to "<name>.<key>-<time>" beside the file.
    void keepAside(const std::string& key) const override;

    const std::filesystem::path& path() const { return file_; }
    // Why the last write failed; nothing after a good write. The values stay in memory either way.
    std::optional<std::string> lastWriteError() const;

    // Larger than any real settings file; a larger one is not read.
    static constexpr size_t kMaxFileBytes = 8 * 1024 * 1024;

    // The stored form of the values and back; nothing when the text is not a JSON object.
    // Ill-formed UTF-8 and lone surrogates read as U+FFFD. A member holding a number no double
    // can hold (1e400) cannot be read: it is left out, and named in `unreadable` when given.
    // The stored form is indented unless that would pass the size a file is read back at; then it
    // is written compact.
    static std::string encode(const nlohmann::json& values);
    static std::optional<nlohmann::json> decode(const std::string& text,
                                                std::set<std::string>* unreadable = nullptr);

  private:
    void load();
    void change(const std::string& key, std::optional<Value> value);
    void save();
    // Leaves the file as it is and says why, once for each reason.
    void refuse(std::string why);

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    nlohmann::json values_ = nlohmann::json::object();
    // Keys changed here since the last good write: the new value, or nothing for a removal.
    std::map<std::string, std::optional<Value>> changed_;
    bool unreadable_ = false; // the file on disk could not be read and is not ours to overwrite
    // The file as read, when some of its members could not be: copied aside before it is replaced.
    std::optional<std::string> keptBytes_;
    std::optional<FileStamp> seen_; // the file as last read or written; nothing when there was none
    std::optional<std::string> lastWriteError_;
    std::optional<std::string> saidError_; // the last write error told on standard error
};

} // namespace quaymark
