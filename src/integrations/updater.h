#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quaymark {

// What the app uses of a software-update framework's controller.
class UpdaterController {
  public:
    using Date = std::chrono::system_clock::time_point;
    virtual ~UpdaterController() = default;
    // A user-initiated check, with the framework's own windows.
    virtual void checkForUpdates() = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
    virtual std::optional<Date> lastUpdateCheckDate() const = 0;
};

// A controller that checks nothing: for a build with a feed but no update framework linked.
class NullUpdaterController final : public UpdaterController {
  public:
    void checkForUpdates() override {}
    bool automaticallyChecksForUpdates() const override { return automaticallyChecks_; }
    void setAutomaticallyChecksForUpdates(bool on) override { automaticallyChecks_ = on; }
    std::optional<Date> lastUpdateCheckDate() const override { return std::nullopt; }

  private:
    bool automaticallyChecks_ = false;
};

// The app's side of self-updating. One per process; main thread only.
class Updater {
  public:
    // The build's settings (CMake cache variables), as a dictionary of values under these keys.
    static constexpr const char* feedURLKey = "QuaymarkUpdateFeedURL";
    static constexpr const char* publicKeyKey = "QuaymarkUpdatePublicKey";

    static Updater& shared();

    // Whether this build configures updates; every update command and setting exists only then.
    static bool isConfigured();
    // The rule itself: a feed URL of scheme "https" and a non-empty key, both text values.
    static bool isConfigured(const std::optional<nlohmann::json>& info);
    static nlohmann::json buildInfo();

    // Set at start-up when updates are configured; never cleared.
    std::shared_ptr<UpdaterController> controller;
    // Brings the app to the front; set by the app.
    std::function<void()> activateApp;

    // Activates the app, then asks the controller (when there is one) for a check.
    void checkForUpdates();

    // Answers to the framework's user driver.
    bool supportsGentleScheduledUpdateReminders() const { return true; }
    void willHandleShowingUpdate(bool handleShowingUpdate);

  private:
    void activate();
};

} // namespace quaymark
