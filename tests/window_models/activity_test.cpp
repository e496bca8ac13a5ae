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

} // namespace

} // namespace quaymark
