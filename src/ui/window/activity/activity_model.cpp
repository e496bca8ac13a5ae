#include "ui/window/activity/activity_model.h"

#include "discovery/unicode_text.h"
#include "store/port_store.h"
#include "ui/kit/activity_sessions.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace quaymark::ActivityModel {

std::string sessionDuration(const PortSession& session, Date now, const std::string& locale) {
    if (!session.start) return kUnknownDuration;
    const std::optional<Date> end = session.isRunning ? std::optional<Date>(now) : session.end;
    if (!end) return kUnknownDuration;
    const double seconds = std::chrono::duration<double>(*end - *session.start).count();
    if (seconds < 60) return "<1m";
    // Whole minutes; hours never roll over into days, and a zero unit is left out.
    const auto minutes = static_cast<int64_t>(std::llround(seconds / 60));
    const int64_t h = minutes / 60, m = minutes % 60;
    UErrorCode status = U_ZERO_ERROR;
    std::vector<icu::Measure> parts;
    if (h > 0) parts.emplace_back(icu::Formattable(h), icu::MeasureUnit::createHour(status), status);
    if (m > 0) parts.emplace_back(icu::Formattable(m), icu::MeasureUnit::createMinute(status), status);
    const icu::MeasureFormat format(icu::Locale(locale.c_str()), UMEASFMT_WIDTH_NARROW, status);
    icu::UnicodeString text;
    icu::FieldPosition position(icu::FieldPosition::DONT_CARE);
    format.formatMeasures(parts.data(), static_cast<int32_t>(parts.size()), text, position, status);
    if (U_FAILURE(status)) return kUnknownDuration;
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string_view rawValue(Grouping grouping) {
    return grouping == Grouping::process ? "By Process" : "By Port";
}

std::optional<Grouping> groupingFromRawValue(std::string_view text) {
    if (text == "By Process") return Grouping::process;
    if (text == "By Port") return Grouping::port;
    return std::nullopt;
}

std::string summary(std::size_t runs, std::size_t events) {
    return std::to_string(runs) + " runs from the last " + std::to_string(events) + " starts and stops.";
}

std::string runCount(std::size_t runs) {
    return std::to_string(runs) + (runs == 1 ? " run" : " runs");
}

std::string sessionTimeRange(const PortSession& session, const CalendarSettings& settings) {
    const icu::Locale locale(settings.locale.c_str());
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale));
    if (format)
        format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(settings.timeZone)));
    const auto time = [&](const std::optional<Date>& date) -> std::string {
        if (!date) return "…";
        if (!format) return "…";
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(date->time_since_epoch()).count();
        icu::UnicodeString text;
        format->format(static_cast<UDate>(ms), text);
        std::string out;
        text.toUTF8String(out);
        return out;
    };
    return time(session.start) + " – " + (session.isRunning ? std::string("now") : time(session.end));
}

Content content(const std::vector<PortEvent>& events, Grouping grouping, Date now,
                const CalendarSettings& settings) {
    Content page;
    page.empty = events.empty();
    if (page.empty) return page;
    const auto runs = sessionsFromEvents(events);
    page.subtitle = summary(runs.size(), events.size());
    const bool byPort = grouping == Grouping::port;
    for (const auto& sessionDay : sessionsByDay(runs, byPort, settings)) {
        Day day{sessionDay.day, activityDayLabel(sessionDay.day, now, settings), {}};
        for (const auto& sessions : sessionDay.groups) {
            // Titles and names are the processes' and projects' own.
            Group group{displayText(sessions.title), false, runCount(sessions.sessions.size()), byPort, {}};
            for (const auto& run : sessions.sessions) {
                Row row{run.id.uuidString(),
                        displayText(run.name),
                        {},
                        sessionTimeRange(run, settings),
                        sessionDuration(run, now, settings.locale),
                        run.isRunning};
                row.ports = run.ports;
                group.running = group.running || run.isRunning;
                group.rows.push_back(std::move(row));
            }
            day.groups.push_back(std::move(group));
        }
        page.days.push_back(std::move(day));
    }
    return page;
}

ClearButton::ClearButton(std::shared_ptr<PortStore> store)
    : store_(std::move(store)), twoPress_(store_->executor(), timing::kDeleteArmed) {}

void ClearButton::press() {
    if (twoPress_.press()) store_->clearEvents();
}

} // namespace quaymark::ActivityModel
