#include "integrations/update_settings_model.h"

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <cmath>

namespace quaymark {

UpdateSettingsModel::UpdateSettingsModel(Updater& updater)
    : updater_(updater),
      automaticallyChecks_(updater.controller && updater.controller->automaticallyChecksForUpdates()) {}

void UpdateSettingsModel::setAutomaticallyChecks(bool on) {
    automaticallyChecks_ = on;
    if (updater_.controller) updater_.controller->setAutomaticallyChecksForUpdates(on);
}

std::optional<std::string> UpdateSettingsModel::lastCheckedLine(UpdaterController::Date now) const {
    if (!updater_.controller) return std::nullopt;
    auto date = updater_.controller->lastUpdateCheckDate();
    if (!date) return std::nullopt;
    return "Last checked " + relativeDateText(*date, now);
}

std::string relativeDateText(UpdaterController::Date date, UpdaterController::Date now, bool abbreviated) {
    double seconds = std::chrono::duration<double>(date - now).count();
    struct Step {
        double seconds;
        URelativeDateTimeUnit unit;
    };
    // The largest unit the distance fills at least once.
    constexpr Step steps[] = {{365 * 86400.0, UDAT_REL_UNIT_YEAR}, {30 * 86400.0, UDAT_REL_UNIT_MONTH},
                              {7 * 86400.0, UDAT_REL_UNIT_WEEK},   {86400.0, UDAT_REL_UNIT_DAY},
                              {3600.0, UDAT_REL_UNIT_HOUR},        {60.0, UDAT_REL_UNIT_MINUTE}};
    double offset = std::trunc(seconds);
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    for (const auto& step : steps) {
        if (std::fabs(seconds) >= step.seconds) {
            offset = std::trunc(seconds / step.seconds);
            unit = step.unit;
            break;
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(icu::Locale::getDefault(), nullptr,
                                             abbreviated ? UDAT_STYLE_SHORT : UDAT_STYLE_LONG,
                                             UDISPCTX_CAPITALIZATION_NONE, status);
    icu::UnicodeString text;
    if (U_SUCCESS(status)) formatter.format(offset, unit, text, status);
    std::string out;
    if (U_SUCCESS(status)) text.toUTF8String(out);
    return out;
}

} // namespace quaymark
