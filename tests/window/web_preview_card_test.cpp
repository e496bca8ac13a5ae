/*
 * Tests the inspector's web preview card over a real PortStore with a fake desktop and a capturer
 * that never answers. A capture started with refresh therefore stays pending until a test sets the
 * store's previews and capturing by hand. The card reads only those values and the store's scan
 * count, and the tests check its caption, refresh button, hover overlay, opened URLs, spring
 * motion and caption age.
 */
#include "store/port_store_test_access.h"
#include "store/store_fixture.h"
#include "store/web_previews.h"
#include "support/fake_platform.h"
#include "support/patience.h"
#include "support/pointer_moves.h"
#include "ui/kit/spring_curve.h"
#include "ui/kit/widgets/icon_button.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/window/inspector/web_preview_card.h"

#include <QAbstractButton>
#include <QTest>
#include <QVariantAnimation>
#include <gtest/gtest.h>

#include <algorithm>

namespace quaymark {
namespace {

// Never answers, so a started capture stays under way.
struct StalledCapturer : PageCapturer {
    std::optional<PngImage> capture(const std::string&) override { return std::nullopt; }
};

struct PreviewCard : ::testing::Test {
    test::StoreFixture fixture;
    test::FakeDesktop desktop;
    std::shared_ptr<PortStore> store;
    ListeningPort port = test::devPort(10, 3000);

    void SetUp() override {
        PortStore::Services services(fixture.executor, fixture.executor.clock(), fixture.defaults);
        services.desktop = &desktop;
        // The capturer factory makes a fresh stalled capturer for each capture the store asks for.
        services.pageCapturer = [] { return std::make_shared<StalledCapturer>(); };
        // With no scan loop, scans move only when a test sets the scan count through the test
        // access.
        services.startScanLoop = false;
        fixture.store = store = PortStore::create(std::move(services));
    }

    void hover(WebPreviewCard& card, bool inside) {
        if (inside)
            test::pointerOver(card.previewButton());
        else
            test::pointerOut(card.previewButton());
    }
};

TEST_F(PreviewCard, RefreshIsDisabledWhileCapturingAndTheOldImageKeepsItsCaption) {
    WebPreviewCard card(store, port);
    EXPECT_EQ(card.caption(), "Preview appears once the page responds");
    ASSERT_TRUE(card.refreshButton()->isEnabled());

    card.refreshButton()->click();
    // While a capture is under way, capturing holds the port number being captured.
    EXPECT_EQ(store->previews->capturing.get(), 3000);
    EXPECT_EQ(card.caption(), "Capturing preview…");
    EXPECT_FALSE(card.refreshButton()->isEnabled());

    // A finished image alone does not re-enable refresh: only clearing capturing does, as the next
    // lines show.
    store->previews->previews =
        std::map<int64_t, WebPreviews::Preview>{{3000, {PngImage{}, fixture.executor.clock().now()}}};
    EXPECT_TRUE(card.caption().startsWith("Captured ")) << card.caption().toStdString();
    EXPECT_FALSE(card.refreshButton()->isEnabled());
    store->previews->capturing = std::nullopt;
    EXPECT_TRUE(card.refreshButton()->isEnabled());
}

TEST_F(PreviewCard, OverlayOnlyOverAnImageAndAClickOpensThePageEitherWay) {
    WebPreviewCard card(store, port);
    card.resize(320, 240);
    card.show();
    hover(card, true);
    EXPECT_TRUE(card.isHovering());
    EXPECT_EQ(card.overlayOpacity(), 0); // nothing to open over yet
    // Even with no image, a click opens the page's localhost address.
    QTest::mouseClick(card.previewButton(), Qt::LeftButton);
    EXPECT_EQ(desktop.openedURLs, std::vector<std::string>{"http://localhost:3000"});

    store->previews->previews =
        std::map<int64_t, WebPreviews::Preview>{{3000, {PngImage{}, fixture.executor.clock().now()}}};
    // The overlay jumps to full opacity because motion stays reduced here; only the spring test
    // below turns it off.
    EXPECT_EQ(card.overlayOpacity(), 1);
    hover(card, false);
    EXPECT_FALSE(card.isHovering());
    EXPECT_EQ(card.overlayOpacity(), 0);
    EXPECT_EQ(card.previewButton()->accessibleName(), "Open in Browser");
}

// The hover's lift and overlay follow their spring (response 0.3 s, damping 0.75).
TEST_F(PreviewCard, TheHoverFollowsItsSpring) {
    // Turning reduced motion off lets the hover animate, so the spring can be sampled; it is
    // turned back on at the end.
    setReduceMotionOverride(false);
    store->previews->previews =
        std::map<int64_t, WebPreviews::Preview>{{3000, {PngImage{}, fixture.executor.clock().now()}}};
    WebPreviewCard card(store, port);
    card.resize(320, 240);
    card.show();
    hover(card, true);
    QVariantAnimation* motion = nullptr;
    // The last running animation found after the hover is taken as the one driving the lift and
    // overlay.
    for (auto* animation : card.findChildren<QVariantAnimation*>())
        if (animation->state() == QAbstractAnimation::Running) motion = animation;
    ASSERT_TRUE(motion);
    for (const double seconds : {0.05, 0.1, 0.2}) {
        motion->setCurrentTime(static_cast<int>(seconds * 1000));
        // The spring's progress is clamped to 0..1 as opacity is, and each sample at 50, 100 and
        // 200 ms may differ by 0.02.
        EXPECT_NEAR(card.overlayOpacity(), std::clamp(springProgress({0.3, 0.75}, seconds), 0.0, 1.0), 0.02)
            << seconds;
    }
    setReduceMotionOverride(true);
}

// The caption's age moves on with the scans, as every relative time of the window does, while
// nothing about the preview itself changes; a card out of sight waits until it shows again.
TEST_F(PreviewCard, TheCaptionsAgeFollowsTheClock) {
    WebPreviewCard card(store, port);
    card.resize(320, 240);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card, test::kPatienceMs));
    store->previews->previews =
        std::map<int64_t, WebPreviews::Preview>{{3000, {PngImage{}, fixture.executor.clock().now()}}};
    const QString fresh = card.caption();

    fixture.executor.advance(std::chrono::seconds(30));
    // Advancing the clock alone leaves the caption as it was; it is recomputed when the scan count
    // changes.
    PortStoreTestAccess::set(store->scans, int64_t{1});
    const QString later = card.caption();
    EXPECT_TRUE(later.startsWith("Captured ")) << later.toStdString();
    EXPECT_NE(later, fresh);

    card.hide();
    fixture.executor.advance(std::chrono::minutes(5));
    PortStoreTestAccess::set(store->scans, int64_t{2});
    // A hidden card ignores the second scan and keeps the older caption.
    EXPECT_EQ(card.caption(), later);
    card.show();
    // Showing the card again brings its caption up to the five-minute-later clock.
    EXPECT_NE(card.caption(), later);
}

} // namespace
} // namespace quaymark
