#pragma once

#include "discovery/listening_port.h"

#include <memory>
#include <string>

namespace quaymark {

// The calendar the activity views cut days with: an IANA time zone and an ICU locale name.
// Passed in, so the day boundaries and labels do not depend on the machine that runs them.
struct CalendarSettings {
    std::string timeZone = "UTC";
    std::string locale = "en_US";

    // The user's: the host's time zone and the default locale, read at each call.
    static CalendarSettings current();
};

// A Gregorian calendar in the given zone; create one per pass over a list.
class DayCalendar {
  public:
    explicit DayCalendar(const CalendarSettings& settings);
    ~DayCalendar();
    DayCalendar(const DayCalendar&) = delete;
    DayCalendar& operator=(const DayCalendar&) = delete;

    // The first moment of the date's calendar day.
    Date startOfDay(Date date) const;
    // The same moment `days` calendar days later (earlier when negative).
    Date addingDays(Date date, int days) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The heading of an activity day: "Today", "Yesterday", else the full weekday, the abbreviated
// month and the day of the month, arranged as the locale does (Monday, Jan 5).
std::string activityDayLabel(Date date, Date now, const CalendarSettings& settings);

// A date relative to now in words ("5 minutes ago", "yesterday", "in 2 hours"), in the named
// presentation with the units written out, or abbreviated ("5 min. ago").
std::string relativeDateText(Date date, Date now, bool abbreviated = false);

} // namespace quaymark
