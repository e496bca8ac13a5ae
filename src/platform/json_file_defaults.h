#pragma once

#include "platform/defaults.h"
#include "platform/settings_file.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <thread>

namespace quaymark {

// Defaults kept in one JSON file (SettingsFile), read and written on a thread of their own, so the
// thread that reads and sets values never waits on the disk: reads answer from memory (waiting
// only until the file has first been read), and changes are written in the background, several
// made together in one write. Other processes may write the same file (a second copy of the app
// under another instance name, the user with an editor): every write keeps what they wrote to
// other keys, and what they write is read again as soon as the file changes, so reads follow it.
// A write that fails is tried again a few seconds later, and with every change; destroying it
// writes what is still waiting, within a bounded time, and says on standard error what it could
// not.
class JsonFileDefaults final : public Defaults {
  public:
    explicit JsonFileDefaults(std::filesystem::path file = standardPath());
    ~JsonFileDefaults() override;
    JsonFileDefaults(const JsonFileDefaults&) = delete;
    JsonFileDefaults& operator=(const JsonFileDefaults&) = delete;

    // $XDG_CONFIG_HOME/quaymark/defaults.json (~/.config/... when unset or not absolute).
    static std::filesystem::path standardPath();

    std::optional<Value> object(const std::string& key) const override;
    void set(const std::string& key, Value value) override;
    void remove(const std::string& key) override;
    void edit(const std::string& key, ItemEdits edits) override;
    void whenChangedElsewhere(std::function<void()> callback) override;
    // Also said on standard error, once for each reason.
    void whenWritesFail(std::function<void(std::optional<std::string> why)> callback) override;
    // Writes the stored form of the key's value to "<name>.<key>-<time>" beside the file.
    void keepAside(const std::string& key) const override;

    const std::filesystem::path& path() const;

    // Runs the callback once the file has been read (reads made before wait for it): at once when
    // it has been, else on the thread that read it.
    void whenLoaded(std::function<void()> callback);
    // Waits until the changes made so far have been written (or have failed to be), at most
    // `limit`; whether they have.
    bool flush(std::chrono::milliseconds limit = kFlushLimit) const;
    // Why the last write failed, once the changes made so far have been tried; nothing after a good
    // write. The values stay in memory either way.
    std::optional<std::string> lastWriteError() const;

    // How long destroying it waits for the last changes to be written.
    static constexpr std::chrono::milliseconds kFlushLimit{5000};

    static constexpr size_t kMaxFileBytes = SettingsFile::kMaxFileBytes;
    static std::string encode(const nlohmann::json& values) { return SettingsFile::encode(values); }
    static std::optional<nlohmann::json> decode(const std::string& text,
                                                std::set<std::string>* unreadable = nullptr) {
        return SettingsFile::decode(text, unreadable);
    }

  private:
    struct Shared;
    static void run(const std::shared_ptr<Shared>& shared);
    void change(const std::string& key, SettingsFile::Change change);

    std::shared_ptr<Shared> shared_;
    std::thread writer_;
};

} // namespace quaymark
