/*
 * Checks the motion effects on cards: HoverLift's growth and shadow under the pointer, AppearIn's
 * entrance that rises, grows and fades, and the rule that one MotionEffect never sits inside
 * another. Each case sets the reduce-motion override it needs. The fixture clears AppearInModel's
 * first-appearance record before and after every case, and on tear down it sets the override back
 * to true, so the next case starts with motion reduced. Animations are run to their end with
 * test::finish instead of being waited out in real time.
 */
#include "support/animations.h"
#include "support/patience.h"
#include "support/pointer_moves.h"
#include "ui/kit/appear_in_model.h"
#include "ui/kit/widgets/appear_in.h"
#include "ui/kit/widgets/motion_effect.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/window/parts/hover_lift.h"

#include <QApplication>
#include <QTest>
#include <QVariantAnimation>
#include <gtest/gtest.h>

using namespace quaymark;

namespace {

using test::finish;

struct CardMotion : ::testing::Test {
    void SetUp() override { AppearInModel::firstAppearance().reset(); }
    void TearDown() override {
        AppearInModel::firstAppearance().reset();
        setReduceMotionOverride(true);
    }
    // Sends the pointer onto or off the card through the support helpers, so HoverLift reacts as
    // it would to a real pointer.
    static void hover(QWidget* card, bool inside) {
        if (inside)
            test::pointerOver(card);
        else
            test::pointerOut(card);
    }
};

} // namespace

// The card grows by 1.2 % and its shadow deepens; with motion reduced only the shadow changes.
TEST_F(CardMotion, HoverLiftGrowsTheCardUnlessMotionIsReducedAndAlwaysDeepensTheShadow) {
    // Each pass uses a fresh card. With motion reduced no animation is started, so finish is
    // skipped and the end values must already hold right after the hover.
    for (const bool reduced : {false, true}) {
        setReduceMotionOverride(reduced);
        QWidget card;
        HoverLift* lift = HoverLift::apply(&card);
        MotionEffect* effect = lift->effect();
        ASSERT_TRUE(effect);
        EXPECT_TRUE(effect->castsShadow());
        card.resize(200, 100);
        card.show();
        hover(&card, true);
        if (!reduced) {
            EXPECT_EQ(lift->animation()->state(), QAbstractAnimation::Running);
            finish(lift->animation());
        }
        // Lift reaches 1 in both modes, so the shadow always deepens.
        EXPECT_DOUBLE_EQ(effect->lift(), 1) << reduced;
        // 1.012 is the 1.2 % growth; with motion reduced the drawn scale stays 1.
        EXPECT_DOUBLE_EQ(effect->drawnScale(), reduced ? 1 : 1.012) << reduced;
        hover(&card, false);
        // Leaving again animates only when motion is allowed; afterwards lift and scale are back
        // at rest and the animation has stopped.
        if (!reduced) finish(lift->animation());
        EXPECT_DOUBLE_EQ(effect->lift(), 0);
        EXPECT_DOUBLE_EQ(effect->drawnScale(), 1);
        EXPECT_EQ(lift->animation()->state(), QAbstractAnimation::Stopped) << "nothing runs at rest";
    }
}

// An item rises from 12 points down and 0.985 as it fades in; a lifted card keeps its effect (and
// its shadow) after the entrance, a plain item paints without one again.
TEST_F(CardMotion, AppearInRisesGrowsAndFadesThenLetsThePlainItemsEffectGo) {
    setReduceMotionOverride(false);
    QWidget page;
    auto* plain = new QWidget(&page);
    auto* card = new QWidget(&page);
    HoverLift::apply(card);
    // Both effects are installed at once, before the page shows. The card's effect therefore
    // starts at opacity 0 and 12 points down. The second argument is 0 for the plain item and 1
    // for the card, yet both animations get the same duration.
    AppearIn* plainIn = AppearIn::apply(plain, 0);
    AppearIn* cardIn = AppearIn::apply(card, 1);
    auto* cardEffect = qobject_cast<MotionEffect*>(card->graphicsEffect());
    ASSERT_TRUE(cardEffect);
    EXPECT_EQ(cardEffect->opacity(), 0);
    EXPECT_EQ(cardEffect->offset(), QPointF(0, 12));
    page.show();
    // The entrance animations exist only once the page is on screen, so the case polls for them up
    // to the patience limit.
    QTRY_VERIFY_WITH_TIMEOUT(plainIn->animation() && cardIn->animation(), test::kPatienceMs);
    EXPECT_EQ(plainIn->animation()->duration(), cardIn->animation()->duration());
    // At a quarter of the duration the plain item is mid-entrance: opacity is above 0 and the
    // offset lies strictly between 0 and 12.
    plainIn->animation()->setCurrentTime(plainIn->animation()->duration() / 4);
    auto* plainEffect = qobject_cast<MotionEffect*>(plain->graphicsEffect());
    ASSERT_TRUE(plainEffect);
    EXPECT_GT(plainEffect->opacity(), 0);
    EXPECT_GT(plainEffect->offset().y(), 0);
    EXPECT_LT(plainEffect->offset().y(), 12);
    finish(plainIn->animation());
    finish(cardIn->animation());
    // Once finished, the plain item's effect is removed. The card keeps the very same effect
    // object, now at opacity 1, no offset and scale 1.
    EXPECT_FALSE(plain->graphicsEffect());
    ASSERT_EQ(card->graphicsEffect(), cardEffect);
    EXPECT_EQ(cardEffect->opacity(), 1);
    EXPECT_EQ(cardEffect->offset(), QPointF());
    EXPECT_DOUBLE_EQ(cardEffect->scale(), 1);
}

// No effect goes inside another: a child of an item that holds one gets none and shows at once.
TEST_F(CardMotion, NoEffectNestsInAnother) {
    QWidget outer;
    auto* inner = new QWidget(&outer);
    // Asking for an effect on outer gives one, so its child inner is refused one.
    ASSERT_TRUE(MotionEffect::of(&outer));
    EXPECT_FALSE(MotionEffect::of(inner));
    QWidget wrapper;
    auto* liftedCard = new QWidget(&wrapper);
    HoverLift::apply(liftedCard);
    // Nesting is refused the other way too: wrapper gets no effect because its child already holds
    // HoverLift's.
    EXPECT_FALSE(MotionEffect::of(&wrapper));
}
