/*
 * Keeps the settings page's automatic-checks switch and last-check line in step with the shared
 * Updater's controller. A missing controller reads as off, with no date.
 */
#include "integrations/update_settings_model.h"

#include "ui/kit/calendar_days.h"

namespace quaymark {

UpdateSettingsModel::UpdateSettingsModel(Updater& updater)
    : updater_(updater),
      automaticallyChecks_(updater.controller && updater.controller->automaticallyChecksForUpdates()) {}

void UpdateSettingsModel::setAutomaticallyChecks(bool on) {
    automaticallyChecks_ = on;
    if (updater_.controller) updater_.controller->setAutomaticallyChecksForUpdates(on);
}

// A missing controller and a controller that reports no check both give no line at all.
std::optional<std::string> UpdateSettingsModel::lastCheckedLine(UpdaterController::Date now) const {
    if (!updater_.controller) return std::nullopt;
    auto date = updater_.controller->lastUpdateCheckDate();
    if (!date) return std::nullopt;
    return "Last checked " + relativeDateText(*date, now);
}

} // namespace quaymark
