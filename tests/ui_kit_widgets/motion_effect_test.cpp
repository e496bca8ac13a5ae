#include "ui/kit/widgets/motion_effect.h"

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace quaymark {

namespace {

struct Patch : QWidget {
    using QWidget::QWidget;
    int paints = 0;
    QColor colour;
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter(this).fillRect(rect(), colour);
    }
};

} // namespace

// A lifted card draws through a picture of itself; a pulse inside it must not render the whole card
// again on every frame, yet what shows must follow the change.
TEST(MotionEffect, ARepaintInsideAGrownWidgetRendersOnlyThePartUnderIt) {
    QWidget window;
    window.resize(400, 300);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(240, 240, 240));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    auto* card = new QWidget(&window);
    card->setGeometry(50, 50, 300, 200);
    auto* far = new Patch(card);
    far->setGeometry(10, 10, 100, 60);
    far->colour = Qt::blue;
    auto* pulse = new Patch(card);
    pulse->setGeometry(250, 150, 20, 20);
    pulse->colour = Qt::red;
    MotionEffect::of(card)->setLiftScale(1.012);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();

    for (const QColor& colour : {QColor(Qt::green), QColor(Qt::yellow)}) {
        far->paints = pulse->paints = 0;
        pulse->colour = colour;
        pulse->update();
        QApplication::processEvents();
        EXPECT_GE(pulse->paints, 1);
        EXPECT_EQ(far->paints, 0);
        // On screen, grown by 1.2 % around the card's centre (200, 150).
        const auto* shown = dynamic_cast<const QImage*>(window.backingStore()->paintDevice());
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->pixelColor(311, 211), colour);
        EXPECT_EQ(shown->pixelColor(109, 89), QColor(Qt::blue));
        EXPECT_EQ(shown->pixelColor(200, 150), QColor(240, 240, 240)); // what the card leaves clear
    }
}

} // namespace quaymark
