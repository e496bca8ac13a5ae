#pragma once

#include "platform/defaults.h"

#include <filesystem>

namespace quaymark {

// Defaults kept in one JSON file (data values as {"$data": "<base64>"}), read once and written
// whole, atomically, at every change. A file that cannot be parsed is moved aside to
// "<name>.corrupt-<time>" before anything new is written; until then every key reads as absent.
class JsonFileDefaults final : public Defaults {
  public:
    explicit JsonFileDefaults(std::filesystem::path file = standardPath());

    // $XDG_CONFIG_HOME/quaymark/defaults.json (~/.config/... when unset or not absolute).
    static std::filesystem::path standardPath();

    std::optional<Value> object(const std::string& key) const override;
    void set(const std::string& key, Value value) override;
    void remove(const std::string& key) override;

    const std::filesystem::path& path() const { return file_; }
    // Why the last write failed; nothing after a good write. The values stay in memory either way.
    std::optional<std::string> lastWriteError() const;

    // The stored form of the values and back; nothing when the text is not a JSON object.
    static std::string encode(const nlohmann::json& values);
    static std::optional<nlohmann::json> decode(const std::string& text);

  private:
    void load();
    void save();

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    nlohmann::json values_ = nlohmann::json::object();
    bool unreadable_ = false; // the file on disk could not be parsed and is not ours to overwrite
    std::optional<std::string> lastWriteError_;
};

} // namespace quaymark
