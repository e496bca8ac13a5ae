#include "ui/kit/widgets/motion_effect.h"
#include "ui/kit/widgets/shadow_layer.h"
#include "ui/kit/widgets/widget_lifetime.h"

#include <QCoreApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace quaymark {

namespace {

// What the window shows (left over from earlier paints included), once pending paints are done.
QImage onScreen(QWidget& window) {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents(); // the lifted shadow's image is made as the card is drawn
    return window.screen()->grabWindow(window.winId()).toImage();
}

// A card taken away mid-lift, hidden as a keyed list retires it or deleted outright, leaves no
// shadow where it fell, past the edge of what held it.
TEST(ShadowLayer, ACardRemovedMidLiftLeavesNoShadowBehind) {
    for (const bool retired : {true, false}) {
        SCOPED_TRACE(retired ? "retired" : "deleted");
        QWidget page;
        page.setAutoFillBackground(true);
        page.setPalette(QPalette(Qt::white));
        page.resize(300, 220);
        ShadowLayer* layer = ShadowLayer::install(&page);
        auto* grid = new QWidget(&page);
        grid->setGeometry(40, 40, 160, 100);
        auto* card = new QWidget(grid);
        card->setAutoFillBackground(true);
        card->setGeometry(0, 0, 160, 100);
        MotionEffect* effect = MotionEffect::of(card);
        effect->setShadows({0.04, 3, 1}, {0.5, 14, 7});
        page.show();
        effect->setLift(0.6);
        ASSERT_TRUE(layer->holds(card));
        const QPoint below(120, 40 + 100 + 8);
        const QRgb background = onScreen(page).pixel(290, 210);
        EXPECT_LT(qGray(onScreen(page).pixel(below)), qGray(background) - 10);
        if (retired)
            retireWidget(card);
        else
            delete card;
        EXPECT_FALSE(layer->holds(card));
        EXPECT_EQ(onScreen(page).pixel(below), background);
    }
}

} // namespace

} // namespace quaymark
