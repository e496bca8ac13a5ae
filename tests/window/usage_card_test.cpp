/*
 * Checks that a usage card shows a port's CPU and memory and draws its sparkline from the store's
 * CPU history for that port's pid.
 */
#include "store/fixture_store.h"
#include "store/store_fixture.h"
#include "ui/window/inspector/sparkline.h"
#include "ui/window/inspector/usage_card.h"

#include <gtest/gtest.h>

namespace quaymark {
namespace {

TEST(UsageCardView, FollowsTheStoresSamplesAndThePortsFigures) {
    ManualExecutor executor;
    FixtureStore fixture(executor, executor.clock());
    ListeningPort port = test::devPort(10, 3000);
    port.cpu = 80.0;
    port.memoryKB = 150000;
    UsageCard card(*fixture, port);
    EXPECT_EQ(card.cpuText(), "80.0%");
    // 150000 KB divided by 1024 is 146.48, shown to one decimal as 146.5 MB.
    EXPECT_EQ(card.memoryText(), "146.5 MB");
    EXPECT_TRUE(card.sparkline()->values().empty());
    EXPECT_EQ(card.sparkline()->toolTip(), "CPU over the last 0 scans");

    // History is keyed by pid: only pid 10's two samples reach the card, and pid 11's are left
    // out.
    fixture.setCPUHistory({{10, {1.0, 80.0}}, {11, {5.0}}});
    EXPECT_EQ(card.sparkline()->values(), (std::vector<double>{1.0, 80.0}));
    EXPECT_EQ(card.sparkline()->toolTip(), "CPU over the last 2 scans");
    EXPECT_EQ(card.sparkline()->tint(), Color(NamedColor::accent));

    port.cpu = 80.1;
    card.setPort(port);
    EXPECT_EQ(card.cpuText(), "80.1%");
    // At 80.0 the tint is accent and at 80.1 it turns red, so red starts just above 80 percent.
    EXPECT_EQ(card.sparkline()->tint(), Color(NamedColor::red));
    card.resize(320, 60);
    EXPECT_FALSE(card.grab().isNull());
    executor.runReady();
}

} // namespace
} // namespace quaymark
