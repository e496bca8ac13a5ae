#include "store/store_fixture.h"
#include "store/web_previews.h"
#include "ui/window/parts/web_preview_image.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace quaymark {
namespace {

PngImage png(int width, int height, QColor color = Qt::white) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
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
    store->previews->capturing = int64_t{3000};
    store->previews->previews = std::map<int64_t, WebPreviews::Preview>{{3000, {png(640, 400), now}}};
    EXPECT_EQ(view.grab().toImage().pixelColor(160, 100), QColor(Qt::white));
    store->previews->previews = std::map<int64_t, WebPreviews::Preview>{
        {3000, {png(640, 400, Qt::black), now + std::chrono::minutes(1)}}};
    EXPECT_EQ(view.grab().toImage().pixelColor(160, 100), QColor(Qt::black));
    EXPECT_EQ(view.fadeProgress(), 1); // at once under Reduce Motion
    store->previews->previews = std::map<int64_t, WebPreviews::Preview>{};
    EXPECT_FALSE(view.hasImage());
    EXPECT_FALSE(view.isSpinning()); // still under Reduce Motion
}

} // namespace
} // namespace quaymark
