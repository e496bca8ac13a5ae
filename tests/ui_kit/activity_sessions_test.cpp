#include "ui/kit/activity_sessions.h"

#include "support/port_events.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quaymark {

namespace {

using test::portEvent;

using namespace std::chrono;

// A UTC wall-clock moment.
Date utc(int y, unsigned m, unsigned d, int h = 0, int min = 0) {
    return sys_days(year(y) / month(m) / day(d)) + hours(h) + minutes(min);
}

PortSession session(const PortEvent& from, std::optional<Date> start, std::optional<Date> end, bool running) {
    return {from.id, from.name, from.allPorts(), start, end, running};
}

const CalendarSettings kUTC{"UTC", "en_US"};
const CalendarSettings kNewYork{"America/New_York", "en_US"};

} // namespace

TEST(ActivitySessions, PairsStartsWithStops) {
    const Date t10 = utc(2026, 1, 5, 10), t11 = utc(2026, 1, 5, 11), t12 = utc(2026, 1, 5, 12);
    const auto startA = portEvent("A", 3000, t10, true, std::vector<int64_t>{3001});
    const auto stopA = portEvent("A", 3000, t11, false, std::vector<int64_t>{});
    const auto startA2 = portEvent("A", 3000, t11, true);
    const auto stopOther = portEvent("A", 3001, t11, false);
    const auto stopB = portEvent("B", 3000, t12, false);
    struct Case {
        const char* label;
        std::vector<PortEvent> events;
        std::vector<PortSession> expected;
    } cases[] = {
        {"start then stop; the start's ports stay", {startA, stopA}, {session(startA, t10, t11, false)}},
        {"start without a stop is running", {startA}, {session(startA, t10, std::nullopt, true)}},
        {"a second start leaves the first without an end",
         {startA, startA2},
         {session(startA2, t11, std::nullopt, true), session(startA, t10, std::nullopt, false)}},
        {"stop without a start is known by its end", {stopB}, {session(stopB, std::nullopt, t12, false)}},
        {"other port or other name do not pair",
         {startA, stopOther, stopB},
         {session(stopB, std::nullopt, t12, false), session(stopOther, std::nullopt, t11, false),
          session(startA, t10, std::nullopt, true)}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sessionsFromEvents(c.events), c.expected) << c.label;
        auto newestFirst = c.events;
        std::reverse(newestFirst.begin(), newestFirst.end());
        EXPECT_EQ(sessionsFromEvents(newestFirst), c.expected) << c.label << ", newest first";
    }
    EXPECT_TRUE(sessionsFromEvents({}).empty());
}

TEST(ActivitySessions, DaysFollowTheTimeZone) {
    // 03:30 UTC on the 6th is 22:30 on the 5th in New York.
    const auto late = portEvent("shop", 3000, utc(2026, 1, 6, 3, 30), true);
    const auto early = portEvent("shop", 3000, utc(2026, 1, 6, 1), false);
    const auto api = portEvent("api", 5173, utc(2026, 1, 6, 2), true);
    const auto older = portEvent("shop", 3000, utc(2026, 1, 6, 0, 30), true);
    const auto sessions = sessionsFromEvents({older, early, api, late});

    const auto byPortUTC = sessionsByDay(sessions, true, kUTC);
    ASSERT_EQ(byPortUTC.size(), 1u);
    EXPECT_EQ(byPortUTC[0].day, utc(2026, 1, 6));
    ASSERT_EQ(byPortUTC[0].groups.size(), 2u);
    EXPECT_EQ(byPortUTC[0].groups[0].title, ":3000");
    EXPECT_EQ(byPortUTC[0].groups[0].sessions.size(), 2u);
    EXPECT_EQ(byPortUTC[0].groups[1].title, ":5173");

    // The run still going since 22:30 the evening before sits under that day.
    const auto byNameNY = sessionsByDay(sessions, false, kNewYork);
    ASSERT_EQ(byNameNY.size(), 1u);
    EXPECT_EQ(byNameNY[0].day, utc(2026, 1, 5, 5));
    ASSERT_EQ(byNameNY[0].groups.size(), 2u);
    EXPECT_EQ(byNameNY[0].groups[0].title, "shop");
    EXPECT_TRUE(byNameNY[0].groups[0].sessions[0].isRunning);
    EXPECT_EQ(byNameNY[0].groups[1].title, "api");

    EXPECT_TRUE(sessionsByDay({}, true, kUTC).empty());
    PortSession portless{{}, "x", {}, utc(2026, 1, 6), std::nullopt, true};
    EXPECT_EQ(sessionsByDay({portless}, true, kUTC)[0].groups[0].title, ":0");
}

TEST(ActivitySessions, EventsByDayKeepsRunsOfDays) {
    const auto fifth = portEvent("a", 1, utc(2026, 1, 5, 9), true);
    const auto fourth = portEvent("a", 1, utc(2026, 1, 4, 9), false);
    const auto fifthAgain = portEvent("a", 1, utc(2026, 1, 5, 8), true);
    const auto days = eventsByDay({fifth, fourth, fifthAgain}, kUTC);
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0], (EventDay{utc(2026, 1, 5), {fifth}}));
    EXPECT_EQ(days[1], (EventDay{utc(2026, 1, 4), {fourth}}));
    EXPECT_EQ(days[2], (EventDay{utc(2026, 1, 5), {fifthAgain}}));
    EXPECT_TRUE(eventsByDay({}, kUTC).empty());
    // Midnight in New York falls at 05:00 UTC.
    EXPECT_EQ(eventsByDay({fifth, fifthAgain}, kNewYork).size(), 1u);
    EXPECT_EQ(eventsByDay({fifth, fifthAgain}, kNewYork)[0].day, utc(2026, 1, 5, 5));
}

TEST(ActivitySessions, DayLabels) {
    const Date now = utc(2026, 1, 7, 3); // Wednesday 03:00 UTC, Tuesday 22:00 in New York
    struct Case {
        Date date;
        CalendarSettings settings;
        const char* expected;
    } cases[] = {
        {utc(2026, 1, 7, 0, 5), kUTC, "Today"},
        {utc(2026, 1, 6, 23, 59), kUTC, "Yesterday"},
        {utc(2026, 1, 5, 12), kUTC, "Monday, Jan 5"},
        {utc(2026, 1, 7, 0, 5), kNewYork, "Today"},
        {utc(2026, 1, 6, 4), kNewYork, "Yesterday"},
        {utc(2026, 1, 6, 4), {"America/New_York", "de_DE"}, "Yesterday"},
        {utc(2026, 1, 5, 12), {"UTC", "de_DE"}, "Montag, 5. Jan."},
        {utc(2026, 1, 5, 12), {"UTC", "fr_FR"}, "lundi 5 janv."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(activityDayLabel(c.date, now, c.settings), c.expected)
            << c.settings.timeZone << " " << c.expected;

    // Across the spring change in New York: 00:30 on the 8th is yesterday at 00:30 on the 9th, 23
    // hours later.
    EXPECT_EQ(activityDayLabel(utc(2026, 3, 8, 5, 30), utc(2026, 3, 9, 4, 30), kNewYork), "Yesterday");
    EXPECT_FALSE(CalendarSettings::current().timeZone.empty());
}

TEST(ActivitySessions, RelativeDates) {
    const Date now = utc(2026, 1, 7, 3);
    struct Case {
        Date date;
        bool abbreviated;
        const char* expected;
    } cases[] = {
        {now - minutes(5), false, "5 minutes ago"}, {now - minutes(5), true, "5 min. ago"},
        {now - seconds(59), true, "59 sec. ago"},   {now - hours(30), false, "yesterday"},
        {now + hours(2), false, "in 2 hours"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(relativeDateText(c.date, now, c.abbreviated), c.expected) << c.expected;
}

} // namespace quaymark
