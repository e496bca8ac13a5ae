#include "async/manual_executor.h"
#include "discovery/local_sites.h"
#include "store/port_store_test_access.h"
#include "store/store_fixture.h"
#include "ui/kit/appear_in_model.h"
#include "ui/window/shell/error_banner_model.h"

#include <gtest/gtest.h>

namespace quaymark {

namespace {

using namespace std::chrono_literals;

struct Banner : ::testing::Test {
    test::StoreFixture fixture;
    std::shared_ptr<PortStore> store = fixture.makeStore();
    ErrorBannerModel banner{store};

    void SetUp() override { banner.setWindowShown(true); }

    void after(std::chrono::milliseconds step) {
        fixture.executor.advance(step);
        fixture.executor.runReady();
    }
};

TEST_F(Banner, EachMessageShowsForEightSecondsFromItsOwnChange) {
    store->error = std::string("M1");
    after(5s);
    store->error = std::string("M2");
    EXPECT_EQ(banner.bounces(), 2);
    after(3s); // M1's eight seconds are over; its timer clears nothing
    EXPECT_EQ(banner.message(), "M2");
    after(4999ms);
    EXPECT_EQ(banner.message(), "M2");
    after(1ms);
    EXPECT_EQ(banner.message(), std::nullopt);
}

TEST_F(Banner, TheSameTextAgainDoesNotRestartTheTimer) {
    store->error = std::string("M");
    after(6s);
    store->error = std::string("M");
    after(2s);
    EXPECT_EQ(banner.message(), std::nullopt);
    EXPECT_EQ(banner.bounces(), 1);
}

TEST_F(Banner, DismissClearsAtOnceAndAReturningMessageGetsItsFullTime) {
    store->error = std::string("M");
    after(1s);
    banner.dismiss();
    EXPECT_EQ(store->error.get(), std::nullopt);
    // Back before the cancelled timer's turn: it must not clear the new showing.
    store->error = std::string("M");
    after(7999ms);
    EXPECT_EQ(banner.message(), "M");
    after(1ms);
    EXPECT_EQ(banner.message(), std::nullopt);
}

// The panel shows the same message and has no timer: a closed window must leave it there.
TEST_F(Banner, TimeRunsOnlyWhileTheWindowIsShown) {
    banner.setWindowShown(false);
    store->error = std::string("M");
    EXPECT_FALSE(banner.isTiming());
    after(60s);
    EXPECT_EQ(banner.message(), "M");

    // Shown again, the message gets its full time; hidden midway, the time stops.
    banner.setWindowShown(true);
    after(5s);
    banner.setWindowShown(false);
    after(60s);
    EXPECT_EQ(banner.message(), "M");
    banner.setWindowShown(true);
    after(7999ms);
    EXPECT_EQ(banner.message(), "M");
    after(1ms);
    EXPECT_EQ(banner.message(), std::nullopt);

    // A message that changes while the window is closed is still there when it opens.
    banner.setWindowShown(false);
    store->error = std::string("M1");
    store->error = std::string("M2");
    after(60s);
    EXPECT_EQ(banner.message(), "M2");
    EXPECT_EQ(fixture.executor.timerCount(), 0u);
}

// Writes that keep failing are not an ordinary message: it stays while they fail, not 8 seconds;
// dismissed, the next change that is not saved says it again; it leaves when writes work, and an
// ordinary message meanwhile keeps its 8 seconds.
TEST_F(Banner, AnOutageIsShownUntilWritesWorkAgain) {
    const std::string notSaved = "Settings and history are not saved: Read-only file system.";
    PortStoreTestAccess::settingsNotSaved(*store, "Read-only file system");
    for (int second = 0; second < 60; ++second) {
        ASSERT_EQ(banner.message(), notSaved) << second << " s";
        after(1s);
    }
    banner.dismiss();
    EXPECT_EQ(banner.message(), std::nullopt);
    after(10s);
    EXPECT_EQ(banner.message(), std::nullopt);
    store->clearEvents(); // a change, not saved either
    EXPECT_EQ(banner.message(), notSaved);

    store->error = std::string("Couldn't stop node.");
    after(8s);
    EXPECT_EQ(banner.message(), std::nullopt);
    store->clearEvents();
    EXPECT_EQ(banner.message(), notSaved);
    after(60s);
    EXPECT_EQ(banner.message(), notSaved);

    PortStoreTestAccess::settingsNotSaved(*store, std::nullopt);
    EXPECT_EQ(banner.message(), std::nullopt);
    store->clearEvents(); // saved now: nothing to say
    EXPECT_EQ(banner.message(), std::nullopt);
}

struct AppearInTiming : ::testing::Test {
    void SetUp() override { AppearInModel::firstAppearance().reset(); }
    void TearDown() override { AppearInModel::firstAppearance().reset(); }
};

TEST_F(AppearInTiming, FirstEntranceCascadesThirtyFiveMillisecondsApartCappedAtFourteen) {
    const AppearInModel::Instant start = 10s;
    EXPECT_FALSE(AppearInModel::initialShown(start));
    const std::vector<std::pair<int, std::chrono::milliseconds>> delays = {
        {0, 0ms}, {3, 105ms}, {14, 490ms}, {20, 490ms}, {-2, 0ms}};
    for (const auto& [order, expected] : delays)
        EXPECT_EQ(AppearInModel::onAppear(order, false, false, start), AppearInModel::Duration(expected))
            << order;
    EXPECT_EQ(AppearInModel::firstAppearance(), start);
    // A later entrance never moves the first one.
    (void)AppearInModel::onAppear(0, false, false, start + 500ms);
    EXPECT_EQ(AppearInModel::firstAppearance(), start);

    EXPECT_FALSE(AppearInModel::initialShown(start + 1200ms)); // still animates
    EXPECT_TRUE(AppearInModel::initialShown(start + 1300ms));  // shown at once
    EXPECT_EQ(AppearInModel::onAppear(0, true, false, start + 1300ms), std::nullopt);
}

TEST_F(AppearInTiming, ReducedMotionShowsAtOnceAndLeavesTheFirstAppearanceUnset) {
    EXPECT_EQ(AppearInModel::onAppear(3, false, true, 1s), std::nullopt);
    EXPECT_EQ(AppearInModel::firstAppearance(), std::nullopt);
}

TEST(SiteSort, ByCodePointAfterNormalisationAndStable) {
    using LocalSites::Site;
    struct Case {
        const char* name;
        std::vector<std::string> domains;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"upper case first", {"b.test", "A.test", "a.test"}, {"A.test", "a.test", "b.test"}},
        // U+FF5E sorts before U+1F600, which UTF-16 order would get wrong.
        {"beyond U+FFFF",
         {"\U0001F600.test", "\uFF5E.test", "z.test"},
         {"z.test", "\uFF5E.test", "\U0001F600.test"}},
        // e + combining acute equals é: the two keep their input order, ahead of f.
        {"canonical equivalents are equal",
         {"f.test", "e\u0301.test", "\u00e9.test"},
         {"f.test", "e\u0301.test", "\u00e9.test"}},
        {"empty", {}, {}},
    };
    for (const auto& c : cases) {
        std::vector<Site> sites;
        for (const auto& d : c.domains)
            sites.push_back({d, "http://" + d});
        LocalSites::sortSitesByDomain(sites);
        std::vector<std::string> got;
        for (const auto& s : sites)
            got.push_back(s.domain);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

} // namespace

} // namespace quaymark
