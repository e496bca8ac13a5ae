/*
 * Tests for WebPreviews, which captures page images of ports one at a time through a PageCapturer.
 * That capturer is made lazily by a factory given at construction. ManualExecutor drives both the
 * scheduled work and the clock, so the tests decide when a capture's job runs and how much time
 * has passed. FakeCapturer records each address asked for and answers with the address's own
 * bytes. The later tests plug it into a PortStore to check when the store starts, stops and
 * abandons captures.
 */
#include "store/web_previews.h"

#include "async/manual_executor.h"
#include "discovery/health_check.h"
#include "platform/defaults.h"
#include "store/port_store.h"
#include "store/stored_keys.h"
#include "store_fixture.h"

#include <gtest/gtest.h>

#include <mutex>

namespace quaymark {

using namespace std::chrono_literals;
using test::devPort;

namespace {

// Answers each page with an image naming its address, unless told to fail it.
class FakeCapturer : public PageCapturer {
  public:
    // Takes the lock before touching urls. A failure is still recorded, so the size of urls counts
    // attempts, not successes.
    std::optional<PngImage> capture(const std::string& url) override {
        std::lock_guard lock(mutex);
        urls.push_back(url);
        if (failing) return std::nullopt;
        return PngImage(url.begin(), url.end());
    }
    void abandon() override { ++abandoned; }
    std::mutex mutex;
    std::vector<std::string> urls;
    bool failing = false;
    int abandoned = 0;
};

// Built the way FakeCapturer answers, so it equals what a successful capture of that port stores.
PngImage imageOf(int64_t port) {
    const std::string url = WebPreviews::pageAddress(port);
    return PngImage(url.begin(), url.end());
}

class Previews : public ::testing::Test {
  protected:
    // Finishes the running capture (its job is held until now).
    void finishCapture() {
        // The first runReady starts any pending work. Exactly one job, the capture itself, must
        // then be held back. Releasing it and running again lets its result be handled and the
        // next capture start.
        executor.runReady();
        ASSERT_EQ(executor.heldJobCount(), 1u);
        executor.releaseJob();
        executor.runReady();
    }
    // Returns a copy, so later changes to the queue do not alter what a test already compared.
    std::vector<int64_t> queued() const { return previews->queue; }

    ManualExecutor executor;
    InMemoryDefaults defaults;
    std::shared_ptr<FakeCapturer> capturer = std::make_shared<FakeCapturer>();
    int made = 0;
    // The factory counts how often it is called. CapturesOneAtATimeInTheGivenOrder expects one
    // call for three captures.
    std::shared_ptr<WebPreviews> previews =
        std::make_shared<WebPreviews>(executor, executor.clock(), defaults, [this] {
            ++made;
            return capturer;
        });
};

} // namespace

TEST_F(Previews, CapturesOneAtATimeInTheGivenOrder) {
    int shown = 0, progress = 0;
    auto a = previews->previews.observe([&] { ++shown; });
    auto b = previews->capturing.observe([&] { ++progress; });
    previews->refresh(std::vector<int64_t>{3000, 4000, 5000});
    executor.runReady();
    EXPECT_EQ(previews->capturing.get(), 3000);
    EXPECT_EQ(queued(), (std::vector<int64_t>{4000, 5000}));
    // The attempt time is stamped when a capture starts.
    EXPECT_EQ(previews->attemptedAt.at(3000), executor.clock().now());

    executor.advance(2s);
    finishCapture();
    // The preview's time is the clock after the 2s advance, so it is stamped when the capture
    // finishes, not when it started.
    EXPECT_EQ(previews->previews.get().at(3000),
              (WebPreviews::Preview{imageOf(3000), executor.clock().now()}));
    EXPECT_EQ(previews->capturing.get(), 4000);
    finishCapture();
    finishCapture();
    EXPECT_EQ(previews->capturing.get(), std::nullopt);
    EXPECT_EQ(capturer->urls, (std::vector<std::string>{"http://localhost:3000/", "http://localhost:4000/",
                                                        "http://localhost:5000/"}));
    EXPECT_EQ(made, 1); // one capturer serves every capture
    EXPECT_EQ(shown, 3);
    // Three captures times two changes each, a port then nullopt, gives 6.
    EXPECT_EQ(progress, 6); // each capture's port, then none at its end
}

TEST_F(Previews, RecapturedOnlyWhenTheLastAttemptIsOverAMinuteOld) {
    previews->refresh(std::vector<int64_t>{3000});
    executor.runReady();
    finishCapture();
    // Exactly 60s after the attempt there is no recapture; 1ms more brings one. So the age must be
    // strictly over a minute.
    executor.advance(60s);
    previews->refresh(std::vector<int64_t>{3000});
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(previews->capturing.get(), std::nullopt);
    executor.advance(1ms);
    previews->refresh(std::vector<int64_t>{3000});
    EXPECT_EQ(previews->capturing.get(), 3000);
    finishCapture();
}

TEST_F(Previews, PortsNoLongerShownAreDropped) {
    previews->refresh(std::vector<int64_t>{3000, 4000, 5000});
    executor.runReady();
    finishCapture(); // 3000 has a preview; 4000 is being captured; 5000 waits
    int shown = 0;
    auto sub = previews->previews.observe([&] { ++shown; });
    // Refreshing with the same ports drops nothing, and observers of previews are not notified.
    previews->refresh(std::vector<int64_t>{3000, 4000, 5000});
    EXPECT_EQ(shown, 0); // nothing to drop: untouched

    previews->refresh(std::vector<int64_t>{});
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(previews->previews.get().empty());
    EXPECT_TRUE(queued().empty());
    EXPECT_TRUE(previews->attemptedAt.empty());
    // The running capture still ends and stores its image; the next refresh drops it again.
    finishCapture();
    EXPECT_EQ(previews->previews.get().count(4000), 1u);
    EXPECT_EQ(previews->capturing.get(), std::nullopt);
    EXPECT_EQ(executor.heldJobCount(), 0u);
    previews->refresh(std::vector<int64_t>{});
    EXPECT_TRUE(previews->previews.get().empty());
}

TEST_F(Previews, FailedCaptureKeepsTheEarlierImage) {
    previews->refresh(std::vector<int64_t>{3000});
    executor.runReady();
    finishCapture();
    const auto first = previews->previews.get().at(3000);
    capturer->failing = true;
    // A single-port refresh forces a recapture regardless of the last attempt's age. The failed
    // capture leaves the earlier image and its time untouched.
    previews->refresh(int64_t{3000});
    executor.runReady();
    finishCapture();
    EXPECT_EQ(previews->previews.get().at(3000), first);
    EXPECT_EQ(previews->capturing.get(), std::nullopt);
}

TEST_F(Previews, ForcedRecaptureGoesFirstOnce) {
    previews->refresh(std::vector<int64_t>{3000, 4000, 5000});
    executor.runReady();
    // Forcing 5000, already queued behind 4000, moves it to the front. Forcing it again does not
    // add a second entry.
    previews->refresh(int64_t{5000});
    previews->refresh(int64_t{5000});
    EXPECT_EQ(queued(), (std::vector<int64_t>{5000, 4000}));
    finishCapture();
    EXPECT_EQ(previews->capturing.get(), 5000);
    EXPECT_EQ(queued(), (std::vector<int64_t>{4000}));
    finishCapture();
    finishCapture();
}

TEST_F(Previews, SettingOnlyStopsNewPortsFromBeingQueued) {
    struct Case {
        std::optional<nlohmann::json> stored;
        bool on;
    };
    // Only a stored false turns previews off. A missing value, true, "no" and 0 all count as on.
    const Case cases[] = {{std::nullopt, true}, {true, true}, {false, false}, {"no", true}, {0, true}};
    for (const auto& c : cases) {
        InMemoryDefaults d;
        if (c.stored) d.set(StoredKeys::kShowWebPreviews, *c.stored);
        EXPECT_EQ(WebPreviews::showWebPreviewsSetting(d), c.on) << (c.stored ? c.stored->dump() : "none");
    }

    previews->refresh(std::vector<int64_t>{3000, 4000, 5000});
    executor.runReady();
    defaults.set(StoredKeys::kShowWebPreviews, false);
    // With the setting off, 5000 is dropped because it is no longer listed, and the new 6000 is
    // not queued. 4000, queued earlier, stays.
    previews->refresh(std::vector<int64_t>{3000, 4000, 6000}); // 5000 dropped, 6000 not queued
    EXPECT_EQ(queued(), (std::vector<int64_t>{4000}));
    finishCapture();
    finishCapture(); // 4000 is still captured
    EXPECT_EQ(executor.heldJobCount(), 0u);
    // Two requests in all, 3000 and 4000. Nothing was started for 5000 or 6000.
    EXPECT_EQ(capturer->urls.size(), 2u);
    // A forced refresh does not ask the setting.
    previews->refresh(int64_t{6000});
    executor.runReady();
    EXPECT_EQ(previews->capturing.get(), 6000);
    finishCapture();
}

TEST(PreviewsInTheStore, VisibleWebServersThatAnsweredBelow400) {
    test::StoreFixture f;
    auto capturer = std::make_shared<FakeCapturer>();
    PortStore::Services services(f.executor, f.executor.clock(), f.defaults);
    services.scanner = [&f] { return f.nextAnswer(); };
    services.healthProbe = [](int64_t port, std::string_view, std::chrono::milliseconds) {
        // Only 3000 answers below 400. 4000's 404 and 5000's silence keep them out of the
        // previews.
        if (port == 3000) return HealthCheck::Result{Health::responding(200), 5};
        if (port == 4000) return HealthCheck::Result{Health::responding(404), 5};
        return HealthCheck::Result{Health::noResponse(), std::nullopt};
    };
    services.pageCapturer = [capturer] { return capturer; };
    services.startScanLoop = false;
    f.store = PortStore::create(std::move(services));
    auto& store = *f.store;
    ASSERT_TRUE(store.previews);
    const std::vector<ListeningPort> found = {devPort(10, 3000), devPort(11, 4000), devPort(12, 5000)};

    f.scan(found);
    // The health check runs with only the menu open, but captures wait for isWindowVisible.
    store.isMenuOpen = true; // probed, but the window is hidden: previews left alone
    f.scan(found);
    EXPECT_EQ(store.health.get().at(RowId(10, 3000)), Health::responding(200));
    EXPECT_TRUE(capturer->urls.empty());

    store.isWindowVisible = true;
    f.scan(found);
    EXPECT_EQ(capturer->urls, std::vector<std::string>{"http://localhost:3000/"});
    EXPECT_EQ(store.previews->previews.get().count(3000), 1u);

    // Quitting lets go of the capture under way before anything waits for it.
    store.previews->queue = {3000};
    // Termination calls abandon once on the capturer and empties the queue.
    store.applicationWillTerminate();
    EXPECT_EQ(capturer->abandoned, 1);
    EXPECT_TRUE(store.previews->queue.empty());
}

// The previews load while the window shows them: as it closes, the capture under way ends its page
// and the ones waiting are dropped, so the helper rests instead of loading page after page.
TEST(PreviewsInTheStore, ClosingTheWindowStopsTheCapturesThatWait) {
    test::StoreFixture f;
    auto capturer = std::make_shared<FakeCapturer>();
    PortStore::Services services(f.executor, f.executor.clock(), f.defaults);
    services.scanner = [&f] { return f.nextAnswer(); };
    services.pageCapturer = [capturer] { return capturer; };
    services.startScanLoop = false;
    f.store = PortStore::create(std::move(services));
    auto& store = *f.store;

    store.isWindowVisible = true;
    store.previews->refresh(std::vector<int64_t>{3000, 4000, 5000}); // as a scan hands them over
    f.executor.runReady();
    ASSERT_EQ(store.previews->capturing.get(), 3000);
    store.isWindowVisible = false;
    // settle runs the executor until nothing is left. Only 3000 had been asked for, and with the
    // window closed nothing is capturing.
    f.executor.settle();
    EXPECT_EQ(capturer->urls, std::vector<std::string>{"http://localhost:3000/"});
    EXPECT_EQ(store.previews->capturing.get(), std::nullopt);

    // Open again, the window has them loaded.
    store.isWindowVisible = true;
    store.previews->refresh(std::vector<int64_t>{3000, 4000, 5000});
    f.executor.settle();
    // Three requests in all. 4000 and 5000, dropped at closing, are captured now. 3000, attempted
    // under a minute ago, is not asked for again.
    EXPECT_EQ(capturer->urls.size(), 3u);
}

} // namespace quaymark
