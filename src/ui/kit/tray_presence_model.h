#pragma once

#include "async/executor.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace quaymark {

// Whether the tray icon can appear. A tray host may come up a moment after the app; one that has
// not come within 10 s of the start is taken as missing, and the user is told once how to reach
// the panel without it. A host that comes later still gets the icon. Main thread only.
class TrayPresenceModel {
  public:
    static constexpr auto kGrace = std::chrono::seconds(10);
    static constexpr const char* kMissingLine =
        "No system tray found: use quaymark --toggle-panel or the shortcut to open the panel";

    // log takes the one line on standard error; changed hears each change of isMissing().
    TrayPresenceModel(Executor& executor, std::function<void(std::string_view)> log,
                      std::function<void(bool missing)> changed);
    ~TrayPresenceModel();
    TrayPresenceModel(const TrayPresenceModel&) = delete;
    TrayPresenceModel& operator=(const TrayPresenceModel&) = delete;

    // Starts the wait; only the first call counts.
    void start();
    void trayFound();
    bool isMissing() const { return missing_; }

  private:
    Executor& executor_;
    std::function<void(std::string_view)> log_;
    std::function<void(bool)> changed_;
    bool started_ = false;
    bool found_ = false;
    bool missing_ = false;
    std::optional<Executor::TimerId> timer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace quaymark
