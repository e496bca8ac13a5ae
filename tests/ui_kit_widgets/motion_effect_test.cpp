#include "ui/kit/widgets/motion_effect.h"

#include "support/patience.h"
#include "support/pictures.h"

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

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

// A 300 × 200 card at (50, 50) of a light grey window, lifted (grown by 1.2 %), with patches in it.
struct GrownCard : ::testing::Test {
    QWidget window;
    QWidget* card = new QWidget(&window);

    void SetUp() override {
        window.resize(400, 300);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor(240, 240, 240));
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        card->setGeometry(50, 50, 300, 200);
    }
    Patch* patch(QRect place, QColor colour) {
        auto* patch = new Patch(card);
        patch->setGeometry(place);
        patch->colour = colour;
        return patch;
    }
    void lift() {
        MotionEffect::of(card)->setLiftScale(1.012);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, test::kPatienceMs));
        QApplication::processEvents();
    }
};

} // namespace

// A lifted card draws through a picture of itself; a pulse inside it must not render the whole card
// again on every frame, yet what shows must follow the change.
TEST_F(GrownCard, ARepaintInsideAGrownWidgetRendersOnlyThePartUnderIt) {
    Patch* far = patch(QRect(10, 10, 100, 60), Qt::blue);
    Patch* pulse = patch(QRect(250, 150, 20, 20), Qt::red);
    lift();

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

// A change inside a grown widget lands a little off its own place, past what that change repaints:
// what shows once the repaint is done is what a repaint of the whole window shows, wherever inside
// the widget the change sits (its corners move furthest).
TEST_F(GrownCard, WhatARepaintInsideLeavesOnScreenIsWhatAWholeRepaintDraws) {
    std::vector<Patch*> patches;
    for (const QRect& place : {QRect(0, 0, 40, 20), QRect(260, 180, 40, 20), QRect(280, 90, 20, 20)})
        patches.push_back(patch(place, Qt::blue));
    lift();

    const auto shown = [&] {
        QApplication::processEvents();
        QApplication::processEvents(); // what the effect asked to repaint after the first pass
        return dynamic_cast<const QImage*>(window.backingStore()->paintDevice())->copy();
    };
    for (Patch* patch : patches) {
        patch->colour = Qt::red;
        patch->update();
        const QImage afterChange = shown();
        window.repaint();
        EXPECT_LE(test::largestDifference(afterChange, shown()), test::kSmoothing)
            << patch->geometry().x() << "," << patch->geometry().y();
    }
}

} // namespace quaymark
