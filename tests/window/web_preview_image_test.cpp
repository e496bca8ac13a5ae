/*
 * Tests the widget that shows one port's capture from the store's shared previews, showing a
 * spinner or fade around it. png() encodes a solid-colour image as real PNG bytes, so tests can
 * read pixels back from a grab. The tests check that views on one port share an image, that a
 * newer capture replaces the shown one, that motion-free behaviour applies under reduced motion,
 * and which store changes repaint a view.
 */
#include "store/store_fixture.h"
#include "store/web_previews.h"
#include "support/patience.h"
#include "ui/window/parts/web_preview_image.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace quaymark {
namespace {

PngImage png(int width, int height, QColor color = Qt::white) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The encoded bytes are copied into a PngImage, the form the previews store.
    return PngImage(bytes.begin(), bytes.end());
}

TEST(WebPreviewImageView, ProcessesOnOnePortNumberShareTheImageAsItArrives) {
    test::StoreFixture fixture;
    auto store = fixture.makeStore();
    WebPreviewImage first(store->previews, 3000, 12, true);
    WebPreviewImage second(store->previews, 3000, 8, true);
    WebPreviewImage other(store->previews, 4000, 12, true);
    EXPECT_FALSE(first.hasImage());
    store->previews->previews =
        std::map<int64_t, WebPreviews::Preview>{{3000, {png(640, 1000), fixture.executor.clock().now()}}};
    EXPECT_TRUE(first.hasImage());
    EXPECT_TRUE(second.hasImage());
    EXPECT_FALSE(other.hasImage());
    // The 640 by 1000 capture gives 200 at width 320, not the 500 its aspect would, so the height
    // does not follow a tall image in full.
    EXPECT_EQ(first.heightForWidth(320), 200);
    first.resize(320, 200);
    EXPECT_FALSE(first.grab().isNull());
}

TEST(WebPreviewImageView, ANewerCaptureReplacesTheImageAndTheSpinnerOnlyShowsWithoutOne) {
    test::StoreFixture fixture;
    auto store = fixture.makeStore();
    WebPreviewImage view(store->previews, 3000, 12, true);
    view.resize(320, 200);
    view.show();
    const Date now = fixture.executor.clock().now();
    // The view's own port is capturing as the image arrives, and the image is still drawn over it.
    store->previews->capturing = int64_t{3000};
    store->previews->previews = std::map<int64_t, WebPreviews::Preview>{{3000, {png(640, 400), now}}};
    // The centre pixel of the 320 by 200 view shows the image's colour.
    EXPECT_EQ(view.grab().toImage().pixelColor(160, 100), QColor(Qt::white));
    store->previews->previews = std::map<int64_t, WebPreviews::Preview>{
        {3000, {png(640, 400, Qt::black), now + std::chrono::minutes(1)}}};
    EXPECT_EQ(view.grab().toImage().pixelColor(160, 100), QColor(Qt::black));
    EXPECT_EQ(view.fadeProgress(), 1); // at once under Reduce Motion
    store->previews->previews = std::map<int64_t, WebPreviews::Preview>{};
    EXPECT_FALSE(view.hasImage());
    EXPECT_FALSE(view.isSpinning()); // still under Reduce Motion
}

// Counts the paint events of the widgets it watches.
struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        // Only paint events are counted, and returning false lets each one still reach the watched
        // widget.
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Ten cards each hold an image: one port's capture repaints that port's image, not all ten.
TEST(WebPreviewImageView, RepaintsOnlyForItsOwnPictureOrItsOwnCapture) {
    test::StoreFixture fixture;
    auto store = fixture.makeStore();
    WebPreviewImage view(store->previews, 3000, 12, true);
    view.resize(320, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, test::kPatienceMs));
    const Date now = fixture.executor.clock().now();
    auto& previews = store->previews->previews;
    auto& capturing = store->previews->capturing;
    previews = std::map<int64_t, WebPreviews::Preview>{{3000, {png(640, 400), now}}};
    // Flushes the paint of the first image so it is not counted in the first case.
    QApplication::processEvents();
    PaintCount count;
    view.installEventFilter(&count);
    const auto at = [&](int minutes) { return now + std::chrono::minutes(minutes); };
    const struct {
        const char* what;
        std::function<void()> change;
        bool repaints;
    } cases[] = {
        {"another port's capture starts", [&] { capturing = int64_t{4000}; }, false},
        {"another port gets its image",
         [&] {
             // Clearing capturing here ends port 4000's capture, which is not this view's, so no
             // repaint is expected.
             previews.mutate([&](auto& all) { all[4000] = {png(640, 400, Qt::red), at(1)}; });
             capturing = std::nullopt;
         },
         false},
        {"its own capture starts", [&] { capturing = int64_t{3000}; }, true},
        {"the same picture captured again",
         [&] { previews.mutate([&](auto& all) {
                   // The same white picture at a later time leaves the view unpainted: only a
                   // different picture repaints.
                   all[3000] = {png(640, 400), at(2)};
               }); }, false},
        {"its own capture ends", [&] { capturing = std::nullopt; }, true},
        {"a new picture",
         [&] { previews.mutate([&](auto& all) {
                   all[3000] = {png(640, 400, Qt::black), at(3)};
               }); }, true},
        {"another port's image goes", [&] { previews.mutate([&](auto& all) { all.erase(4000); }); }, false},
    };
    // Each case starts from zero paints and processes events, so any repaint it causes is counted.
    for (const auto& c : cases) {
        count.paints = 0;
        c.change();
        QApplication::processEvents();
        EXPECT_EQ(count.paints > 0, c.repaints) << c.what;
    }
    // After every case the view shows the last picture of its own port, the black one.
    EXPECT_EQ(view.grab().toImage().pixelColor(160, 100), QColor(Qt::black));
}

} // namespace
} // namespace quaymark
