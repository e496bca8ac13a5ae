#include "ui/menubar/status_glyph.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

using namespace quaymark;

// The normal icon is the bare glyph; the alert icon is wider and carries the red dot at its top
// right, where the normal one has nothing.
TEST(StatusGlyph, AlertIconAddsTheRedDotTopRight) {
    const QColor glyph(20, 20, 20);
    for (bool alert : {false, true}) {
        auto model = StatusIconModel::forDownPorts(alert ? std::set<int64_t>{3000} : std::set<int64_t>{});
        QImage image = statusIcon(model, glyph).pixmap(QSize(int(model.width), int(model.height))).toImage();
        ASSERT_EQ(image.size(), QSize(int(model.width), int(model.height))) << alert;
        // The window outline's left edge, stroked around x = 1.5, halfway down.
        EXPECT_GT(image.pixelColor(1, 9).alpha(), 128) << alert;
        const QColor dot = image.pixelColor(int(model.width) - 4, 3);
        EXPECT_EQ(dot.alpha() > 128 && dot.red() > 200 && dot.green() < 100, alert) << alert;
    }
}
