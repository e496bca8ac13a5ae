#include "ui/window/activity_model.h"

#include <gtest/gtest.h>

namespace quaymark {

namespace {

using namespace std::chrono_literals;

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
        EXPECT_EQ(ActivityPage::sessionDuration(s, start), expected) << length.count();
    }
}

TEST(SessionDuration, RunningRunsEndNowAndUnknownEndsGiveADash) {
    const Date start(1'700'000'000s);
    PortSession running;
    running.start = start;
    running.end = start + 5min; // ignored while it runs
    running.isRunning = true;
    EXPECT_EQ(ActivityPage::sessionDuration(running, start + 30s), "<1m");
    EXPECT_EQ(ActivityPage::sessionDuration(running, start + 61min), "1h 1m");

    PortSession noStart;
    noStart.end = start;
    EXPECT_EQ(ActivityPage::sessionDuration(noStart, start), "—");
    PortSession noEnd;
    noEnd.start = start;
    EXPECT_EQ(ActivityPage::sessionDuration(noEnd, start + 1h), "—");
}

TEST(ActivityTexts, TimeRangeSummaryCountsAndGrouping) {
    const CalendarSettings berlin{"Europe/Berlin", "en_US"};
    const Date nine(1'700'000'000s); // 22:13:20 UTC, 23:13 in Berlin
    const auto range = [&](std::optional<Date> start, std::optional<Date> end, bool running) {
        PortSession s;
        s.start = start;
        s.end = end;
        s.isRunning = running;
        return ActivityPage::sessionTimeRange(s, berlin);
    };
    // ICU puts a narrow no-break space before "PM".
    EXPECT_EQ(range(nine, nine + 1h, false), "11:13\u202fPM – 12:13\u202fAM");
    EXPECT_EQ(range(nine, std::nullopt, true), "11:13\u202fPM – now");
    EXPECT_EQ(range(std::nullopt, nine, false), "… – 11:13\u202fPM");
    EXPECT_EQ(range(nine, std::nullopt, false), "11:13\u202fPM – …");

    EXPECT_EQ(ActivityPage::summary(1, 1), "1 runs from the last 1 starts and stops.");
    EXPECT_EQ(ActivityPage::runCount(1), "1 run");
    EXPECT_EQ(ActivityPage::runCount(0), "0 runs");
    EXPECT_EQ(ActivityPage::rawValue(ActivityPage::Grouping::port), "By Port");
    EXPECT_EQ(ActivityPage::groupingFromRawValue("By Process"), ActivityPage::Grouping::process);
    EXPECT_EQ(ActivityPage::groupingFromRawValue("by port"), std::nullopt);
}

} // namespace

} // namespace quaymark
