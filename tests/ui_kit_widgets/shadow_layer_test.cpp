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

// A page with a layer and one card, lifted, in a holder that would cut what the card draws itself.
struct LiftedCardPage {
    QWidget page;
    ShadowLayer* layer;
    QWidget* card;
    MotionEffect* effect;
    const QPoint below{120, 40 + 100 + 8}; // past the holder's bottom edge

    LiftedCardPage() {
        page.setAutoFillBackground(true);
        page.setPalette(QPalette(Qt::white));
        page.resize(300, 220);
        layer = ShadowLayer::install(&page);
        auto* holder = new QWidget(&page);
        holder->setGeometry(40, 40, 160, 100);
        card = new QWidget(holder);
        card->setAutoFillBackground(true);
        card->setGeometry(0, 0, 160, 100);
        effect = MotionEffect::of(card);
        effect->setShadows({0.04, 3, 1}, {0.5, 14, 7});
        page.show();
        effect->setLift(0.6);
    }
    int darknessBelow() { return 255 - qGray(onScreen(page).pixel(below)); }
};

// A card fading in on its entrance fades its shadow with it.
TEST(ShadowLayer, TheShadowFadesWithItsCard) {
    LiftedCardPage lifted;
    const int full = lifted.darknessBelow();
    lifted.effect->setOpacity(0.3);
    const int faded = lifted.darknessBelow();
    EXPECT_GT(faded, 0);
    EXPECT_NEAR(faded, full * 0.3, 2);
}

// A card taken away mid-lift, hidden as a keyed list retires it or deleted outright, leaves no
// shadow where it fell, past the edge of what held it.
TEST(ShadowLayer, ACardRemovedMidLiftLeavesNoShadowBehind) {
    for (const bool retired : {true, false}) {
        SCOPED_TRACE(retired ? "retired" : "deleted");
        LiftedCardPage lifted;
        ASSERT_TRUE(lifted.layer->holds(lifted.card));
        EXPECT_GT(lifted.darknessBelow(), 10);
        if (retired)
            retireWidget(lifted.card);
        else
            delete lifted.card;
        EXPECT_FALSE(lifted.layer->holds(lifted.card));
        EXPECT_EQ(lifted.darknessBelow(), 0);
    }
}

} // namespace

} // namespace quaymark
