/*
 * Cuts time into calendar days and words dates for the activity views, using ICU. Dates cross into
 * ICU as milliseconds since the epoch and come back at Date's tick. DayCalendar keeps one
 * Gregorian calendar in the settings' zone and locale, and startOfDay and addingDays reset it to
 * the given date on every call. activityDayLabel builds such a calendar per call to compare days,
 * then falls back to a locale pattern. relativeDateText picks the largest whole unit and hands it
 * to ICU's relative formatter in the default locale.
 */
#include "ui/kit/calendar_days.h"

#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <chrono>
#include <cmath>

namespace quaymark {

namespace {

UDate toUDate(Date date) {
    // duration_cast truncates toward zero, so anything below a millisecond is dropped.
    return static_cast<UDate>(
        std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count());
}

Date fromUDate(UDate ms) {
    // UDate is a double of milliseconds; the cast to int64_t drops any fraction before it becomes
    // a Date.
    return Date{} +
           std::chrono::duration_cast<Date::duration>(std::chrono::milliseconds(static_cast<int64_t>(ms)));
}

icu::TimeZone* makeZone(const std::string& id) {
    // An unknown id gives ICU's "Etc/Unknown", which behaves as UTC.
    return icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id));
}

} // namespace

CalendarSettings CalendarSettings::current() {
    CalendarSettings settings;
    // The detected zone is a new object owned here, so the unique_ptr deletes it on return.
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString zoneID;
    if (zone) zone->getID(zoneID);
    zoneID.toUTF8String(settings.timeZone);
    settings.locale = icu::Locale::getDefault().getName();
    return settings;
}

struct DayCalendar::Impl {
    std::unique_ptr<icu::Calendar> calendar;
};

DayCalendar::DayCalendar(const CalendarSettings& settings) : impl_(std::make_unique<Impl>()) {
    UErrorCode status = U_ZERO_ERROR;
    // The GregorianCalendar takes ownership of the zone that makeZone creates.
    impl_->calendar = std::make_unique<icu::GregorianCalendar>(makeZone(settings.timeZone),
                                                               icu::Locale(settings.locale.c_str()), status);
}

DayCalendar::~DayCalendar() = default;

// Writes into the calendar held by impl_, so even a const DayCalendar changes state on each call.
// Hours through milliseconds are zeroed in the calendar's zone, so the result is the day's local
// start as an instant.
Date DayCalendar::startOfDay(Date date) const {
    UErrorCode status = U_ZERO_ERROR;
    auto& calendar = *impl_->calendar;
    calendar.setTime(toUDate(date), status);
    calendar.set(UCAL_HOUR_OF_DAY, 0);
    calendar.set(UCAL_MINUTE, 0);
    calendar.set(UCAL_SECOND, 0);
    calendar.set(UCAL_MILLISECOND, 0);
    return fromUDate(calendar.getTime(status));
}

Date DayCalendar::addingDays(Date date, int days) const {
    UErrorCode status = U_ZERO_ERROR;
    auto& calendar = *impl_->calendar;
    calendar.setTime(toUDate(date), status);
    // Adding to UCAL_DATE moves whole calendar days in the zone, so across a daylight-saving
    // change the wall-clock time stays and the elapsed time is 23 or 25 hours.
    calendar.add(UCAL_DATE, days, status);
    return fromUDate(calendar.getTime(status));
}

std::string activityDayLabel(Date date, Date now, const CalendarSettings& settings) {
    const DayCalendar calendar(settings);
    const Date day = calendar.startOfDay(date);
    const Date today = calendar.startOfDay(now);
    if (day == today) return "Today";
    // Yesterday is today's start stepped back one calendar day and cut to that day's start again,
    // so a 23- or 25-hour day still lands on its own midnight.
    if (day == calendar.startOfDay(calendar.addingDays(today, -1))) return "Yesterday";

    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(settings.locale.c_str());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    // Any ICU failure yields an empty label rather than a partial one.
    if (U_FAILURE(status)) return {};
    // The skeleton asks for the full weekday, the abbreviated month and the day; the generator
    // orders them and adds separators as the locale does.
    const icu::UnicodeString pattern = generator->getBestPattern(u"EEEEMMMd", status);
    icu::SimpleDateFormat format(pattern, locale, status);
    // The format's zone matches the calendar's, so a date near midnight prints the weekday of the
    // day it was grouped under.
    format.adoptTimeZone(makeZone(settings.timeZone));
    if (U_FAILURE(status)) return {};
    icu::UnicodeString text;
    format.format(toUDate(date), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string relativeDateText(Date date, Date now, bool abbreviated) {
    // Negative for past dates; the sign survives the truncation, which is how the formatter tells
    // "ago" from "in".
    double seconds = std::chrono::duration<double>(date - now).count();
    struct Step {
        double seconds;
        URelativeDateTimeUnit unit;
    };
    // The largest unit the distance fills at least once.
    constexpr Step steps[] = {{365 * 86400.0, UDAT_REL_UNIT_YEAR}, {30 * 86400.0, UDAT_REL_UNIT_MONTH},
                              {7 * 86400.0, UDAT_REL_UNIT_WEEK},   {86400.0, UDAT_REL_UNIT_DAY},
                              {3600.0, UDAT_REL_UNIT_HOUR},        {60.0, UDAT_REL_UNIT_MINUTE}};
    // Under a minute, whole seconds are used: 42.7 s ahead gives 42 seconds.
    double offset = std::trunc(seconds);
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    for (const auto& step : steps) {
        // Compares magnitudes, so past and future pick the same unit. 90 minutes ago is −5400 s,
        // which fills an hour, and trunc(−1.5) gives −1 hour.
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
    // If the formatter fails to build, the result stays empty.
    if (U_SUCCESS(status)) formatter.format(offset, unit, text, status);
    std::string out;
    if (U_SUCCESS(status)) text.toUTF8String(out);
    return out;
}

} // namespace quaymark
