#pragma once

#include "integrations/updater.h"

#include <optional>
#include <string>

namespace quaymark {

// The updates section of the settings window's General tab; shown only when updates are
// configured. Main thread only.
class UpdateSettingsModel {
  public:
    static constexpr const char* toggleTitle = "Check for updates automatically";
    static constexpr const char* label = "Updates";
    static constexpr const char* checkNowTitle = "Check Now";

    // Reads the controller's flag once; off without a controller.
    explicit UpdateSettingsModel(Updater& updater);

    bool automaticallyChecks() const { return automaticallyChecks_; }
    // The toggle was switched: the controller's flag follows (nothing is written without one).
    void setAutomaticallyChecks(bool on);
    // "Last checked " and the date relative to now, when the controller knows of a check.
    std::optional<std::string> lastCheckedLine(UpdaterController::Date now) const;
    void checkNow() { updater_.checkForUpdates(); }

  private:
    Updater& updater_;
    bool automaticallyChecks_;
};

} // namespace quaymark
