/*
 * Tests for ActivityModel: how a session's duration and time range are written, the run count and
 * summary texts, and the mapping between Grouping values and their raw strings. They also check
 * how content() pairs newest-first PortEvents into runs, splits them into calendar days and groups
 * them by process or by port. The last tests check the two-press ClearButton, which runs on a
 * ManualExecutor so that its timers fire only when a test advances the clock. The day labels and
 * clock times depend on the CalendarSettings time zone, so the same events can land on different
 * days.
 */
#include "ui/window/activity/activity_model.h"

#include "async/manual_executor.h"
#include "platform/defaults.h"
#include "store/fixture_store.h"

#include "support/port_events.h"

#include <gtest/gtest.h>

namespace quaymark {

namespace {

using test::portEvent;

using namespace std::chrono_literals;

// Durations are floored to whole minutes, so anything under 60s, including a negative span, reads
// "<1m". The 3599s case shows that a span just under an hour is rounded up to "1h" rather than
// shown as "60m".
TEST(SessionDuration, WholeMinutesAndHoursWithoutDays) {
    const Date start(1'700'000'000s);
    const std::vector<std::pair<std::chrono::seconds, std::string>> cases = {
        {0s, "<1m"}, {59s, "<1m"},   {-120s, "<1m"},         {60s, "1m"},   {90min, "1h 30m"},
        {2h, "2h"},  {45min, "45m"}, {30h + 5min, "30h 5m"}, {3599s, "1h"}, // rounds to a whole hour, not
                                                                            // "60m"
    };
    for (const auto& [length, expected] : cases) {
        PortSession s;
        s.start = start;
        s.end = start + length;
        EXPECT_EQ(ActivityModel::sessionDuration(s, start), expected) << length.count();
    }
}

// For a running session, the end is the `now` argument, whatever `end` holds. 61 minutes gives "1h
// 1m". A session missing either its start or its end gets a dash.
TEST(SessionDuration, RunningRunsEndNowAndUnknownEndsGiveADash) {
    const Date start(1'700'000'000s);
    PortSession running;
    running.start = start;
    running.end = start + 5min; // ignored while it runs
    running.isRunning = true;
    EXPECT_EQ(ActivityModel::sessionDuration(running, start + 30s), "<1m");
    EXPECT_EQ(ActivityModel::sessionDuration(running, start + 61min), "1h 1m");

    // The locale's own narrow symbols.
    PortSession finished;
    finished.start = start;
    finished.end = start + 90min;
    // The same 90-minute span uses each locale's own unit words and separator. It reads "1 Std.,
    // 30 Min." in German and "1h 30min" in French.
    EXPECT_EQ(ActivityModel::sessionDuration(finished, start, "de_DE"), "1 Std., 30 Min.");
    EXPECT_EQ(ActivityModel::sessionDuration(finished, start, "fr_FR"), "1h 30min");

    PortSession noStart;
    noStart.end = start;
    EXPECT_EQ(ActivityModel::sessionDuration(noStart, start), "—");
    PortSession noEnd;
    noEnd.start = start;
    EXPECT_EQ(ActivityModel::sessionDuration(noEnd, start + 1h), "—");
}

TEST(ActivityTexts, TimeRangeSummaryCountsAndGrouping) {
    const CalendarSettings berlin{"Europe/Berlin", "en_US"};
    // Berlin is UTC+1 on this date, so the range below starts at 23:13 local time and ends one
    // hour later at 00:13.
    const Date nine(1'700'000'000s); // 22:13:20 UTC, 23:13 in Berlin
    const auto range = [&](std::optional<Date> start, std::optional<Date> end, bool running) {
        PortSession s;
        s.start = start;
        s.end = end;
        s.isRunning = running;
        return ActivityModel::sessionTimeRange(s, berlin);
    };
    // ICU puts a narrow no-break space before "PM".
    EXPECT_EQ(range(nine, nine + 1h, false), "11:13\u202fPM – 12:13\u202fAM");
    // A running session with no end shows "now". A missing start or end that is not running shows
    // an ellipsis on that side.
    EXPECT_EQ(range(nine, std::nullopt, true), "11:13\u202fPM – now");
    EXPECT_EQ(range(std::nullopt, nine, false), "… – 11:13\u202fPM");
    EXPECT_EQ(range(nine, std::nullopt, false), "11:13\u202fPM – …");

    // summary() does not make its noun singular for a count of 1, while runCount() does.
    EXPECT_EQ(ActivityModel::summary(1, 1), "1 runs from the last 1 starts and stops.");
    EXPECT_EQ(ActivityModel::runCount(1), "1 run");
    EXPECT_EQ(ActivityModel::runCount(0), "0 runs");
    EXPECT_EQ(ActivityModel::rawValue(ActivityModel::Grouping::port), "By Port");
    EXPECT_EQ(ActivityModel::groupingFromRawValue("By Process"), ActivityModel::Grouping::process);
    // Raw values must match exactly: a lower-case "by port" maps to no grouping.
    EXPECT_EQ(ActivityModel::groupingFromRawValue("by port"), std::nullopt);
}

struct PageContent : ::testing::Test {
    const CalendarSettings utc{"UTC", "en_US"};
    const Date now = Date(1'700'000'000s); // Tue 14 Nov 2023, 22:13:20 UTC
    // The five events, read oldest to newest, are as follows. A postgres stop has no start. An api
    // start at now-3h is followed by another start at now-100min, so the first run has no end.
    // That second start is closed by a stop at now-10min, giving a 90 min run. A vite start at
    // now-30s is still running.
    std::vector<PortEvent> events;         // newest first, as the store keeps them

    void SetUp() override {
        events = {
            portEvent("vite", 5173, now - 30s, true),                 // still running
            portEvent("api", 3000, now - 10min, false),               // ends a 90 min run
            portEvent("api", 3000, now - 100min, true, {3001, 9229}), // several ports
            portEvent("api", 3000, now - 3h, true),                   // replaced: no end
            portEvent("postgres", 5432, now - 23h, false),            // no start: yesterday
        };
    }
};

// Five events make four runs, because the api stop at now-10min joins the start at now-100min. The
// postgres stop at 23:13:20 UTC the day before lands under "Yesterday".
TEST_F(PageContent, ByProcessGroupsDaysByNameWithPillsRangesAndDurations) {
    const auto page = ActivityModel::content(events, ActivityModel::Grouping::process, now, utc);
    ASSERT_FALSE(page.empty);
    EXPECT_EQ(page.subtitle, "4 runs from the last 5 starts and stops.");
    ASSERT_EQ(page.days.size(), 2u);
    EXPECT_EQ(page.days[0].label, "Today");
    EXPECT_EQ(page.days[1].label, "Yesterday");

    const auto& today = page.days[0].groups;
    ASSERT_EQ(today.size(), 2u);
    // Groups on a day and rows in a group come newest first, so vite at now-30s comes before api.
    EXPECT_EQ(today[0].title, "vite");
    EXPECT_TRUE(today[0].running);
    EXPECT_EQ(today[0].count, "1 run");
    EXPECT_EQ(today[0].rows.at(0).timeRange, "10:12\u202fPM – now");
    EXPECT_EQ(today[0].rows.at(0).duration, "<1m");
    EXPECT_TRUE(today[0].rows.at(0).running);

    EXPECT_EQ(today[1].title, "api");
    EXPECT_FALSE(today[1].running);
    EXPECT_EQ(today[1].count, "2 runs");
    ASSERT_EQ(today[1].rows.size(), 2u);
    const auto& finished = today[1].rows[0];
    // A paired run takes the id of its start event, events[2]. Its ports list the primary port
    // followed by the extra ports of that start event.
    EXPECT_EQ(finished.id, events[2].id.uuidString());
    EXPECT_EQ(finished.ports, (std::vector<int64_t>{3000, 3001, 9229}));
    // 20:33:20 UTC to 22:03:20 UTC is 8:33 PM to 10:03 PM, which is 90 minutes, so the duration
    // reads "1h 30m".
    EXPECT_EQ(finished.timeRange, "8:33\u202fPM – 10:03\u202fPM");
    EXPECT_EQ(finished.duration, "1h 30m");
    EXPECT_FALSE(finished.running);
    const auto& replaced = today[1].rows[1];
    // The start at now-3h (7:13 PM) is superseded by a later start of the same process, so it has
    // no end and no duration.
    EXPECT_EQ(replaced.timeRange, "7:13\u202fPM – …");
    EXPECT_EQ(replaced.duration, "—");

    const auto& stopOnly = page.days[1].groups.at(0).rows.at(0);
    EXPECT_EQ(stopOnly.timeRange, "… – 11:13\u202fPM");
    EXPECT_EQ(stopOnly.duration, "—");
}

TEST_F(PageContent, ByPortTitlesArePortsAndRowsShowTheName) {
    const auto page = ActivityModel::content(events, ActivityModel::Grouping::port, now, utc);
    std::vector<std::string> titles;
    for (const auto& group : page.days.at(0).groups) {
        titles.push_back(group.title);
        EXPECT_TRUE(group.byPort);
    }
    // With port grouping, the titles are the primary ports with a leading colon, in the same
    // newest-first order, and each row carries the process name instead.
    EXPECT_EQ(titles, (std::vector<std::string>{":5173", ":3000"}));
    EXPECT_EQ(page.days[0].groups[1].rows.at(0).name, "api");
}

TEST_F(PageContent, DaysFollowTheTimeZoneAndAnEmptyHistoryIsEmpty) {
    // In Berlin it is 23:13 and yesterday's stop in UTC fell after midnight.
    const auto berlin =
        ActivityModel::content(events, ActivityModel::Grouping::process, now, {"Europe/Berlin", "en_US"});
    ASSERT_EQ(berlin.days.size(), 1u);
    EXPECT_EQ(berlin.days[0].label, "Today");
    // In Berlin the postgres stop is 00:13 on the 15th, which is the same day as now (23:13). Only
    // one day remains, and the stop-only row is the last group of that day.
    EXPECT_EQ(berlin.days[0].groups.back().rows.at(0).timeRange, "… – 12:13\u202fAM");

    const auto empty = ActivityModel::content({}, ActivityModel::Grouping::process, now, utc);
    EXPECT_TRUE(empty.empty);
    EXPECT_TRUE(empty.days.empty());
}

struct ClearButtonTest : ::testing::Test {
    ManualExecutor executor;
    InMemoryDefaults defaults;
    // The store gets the manual executor as both its scheduler and its clock, and it gets the
    // in-memory defaults. Because of this, the button's arming timer and the persisted "events"
    // key can be checked directly.
    FixtureStore fixture{PortStore::Services{executor, executor.clock(), defaults}};
    ActivityModel::ClearButton button{fixture.store()};

    void SetUp() override {
        fixture->events = {portEvent("api", 3000, executor.clock().now(), true)};
        defaults.set("events", nlohmann::json::array({"stored"}));
    }
    // Moves the manual clock forward and then runs whatever became due. Timers never fire without
    // this call.
    void after(std::chrono::milliseconds step) {
        executor.advance(step);
        executor.runReady();
    }
};

TEST_F(ClearButtonTest, ASecondPressWithinThreeSecondsEmptiesTheHistory) {
    button.press();
    EXPECT_EQ(button.text(), "Click to Clear");
    EXPECT_EQ(fixture->events.get().size(), 1u);
    // 2999ms is still inside the arming window, so the second press clears the events in memory
    // and removes the persisted "events" key.
    after(2999ms);
    button.press();
    EXPECT_TRUE(fixture->events.get().empty());
    EXPECT_FALSE(defaults.object("events"));
    EXPECT_EQ(button.text(), "Click to Clear"); // the clear leaves the disarming to its timer
    // The first press's timer falls due at 3000ms in total, and only then does the text go back to
    // "Clear".
    after(1ms);
    EXPECT_EQ(button.text(), "Clear");
}

TEST_F(ClearButtonTest, APressAfterTheWindowOnlyArmsAgain) {
    button.press();
    after(3s);
    EXPECT_EQ(button.text(), "Clear");
    // Once the window has closed, a press only arms the button again and leaves both the events
    // and the stored key alone.
    button.press();
    EXPECT_EQ(button.text(), "Click to Clear");
    EXPECT_EQ(fixture->events.get().size(), 1u);
    EXPECT_TRUE(defaults.object("events"));
}

TEST_F(ClearButtonTest, ADisarmAfterTheButtonWentTellsNoOne) {
    int changes = 0;
    {
        // The button is destroyed while still armed. Its pending disarm timer fires later, at
        // after(3s), and must not call the handler of the destroyed button. The single counted
        // change comes from the press.
        ActivityModel::ClearButton gone(fixture.store());
        gone.setOnChange([&] { ++changes; });
        gone.press();
    }
    after(3s);
    EXPECT_EQ(changes, 1);
}

} // namespace

} // namespace quaymark
