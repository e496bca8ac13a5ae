/*
 * Checks the delete motion of StacksPage. A FixtureStore driven by a ManualExecutor changes the
 * stack list, and executor.settle delivers the change to the page. The test then inspects the
 * deleted card's FadingPicture, the MotionEffect on the surviving card, the ListMotion reflow and
 * the EmptyPage entrance. The reflow is jumped to its end through its animation, so the final
 * state is checked without waiting.
 */
#include "async/manual_executor.h"
#include "store/fixture_store.h"
#include "ui/kit/widgets/fading_picture.h"
#include "ui/kit/widgets/list_motion.h"
#include "ui/kit/widgets/motion_effect.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/window/parts/adaptive_grid.h"
#include "ui/window/parts/empty_page.h"
#include "ui/window/stacks/stacks_page.h"

#include <QApplication>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace quaymark {

namespace {

// Builds a stack with one command whose directory comes from the name, enough for a distinct card.
Stack stackNamed(const char* name) {
    Stack stack;
    stack.name = name;
    stack.commands = {{"npm run dev", std::string("/srv/") + name}};
    return stack;
}

} // namespace

// A deleted stack's card fades out where it was while the cards after it move up on the delete's
// spring, the grid keeping its height until they land; deleting the last one brings the empty
// state in on the same spring.
TEST(StacksMotion, ADeletedCardFadesOutTheOthersMoveUpAndTheLastBringsTheEmptyState) {
    ManualExecutor executor;
    FixtureStore fixture{executor, executor.clock()};
    const Stack shop = stackNamed("shop"), blog = stackNamed("blog");
    fixture.setStacks({shop, blog});
    StacksPage page(fixture.store());
    page.resize(400, 900); // one column
    page.show();
    QApplication::processEvents();
    // Motion is enabled only after the page has been shown and laid out, and it is set back to
    // reduced at the end of the test.
    setReduceMotionOverride(false);
    ASSERT_EQ(page.cards().size(), 2u);
    // With shop removed, blog at index 1 is the card that has to move up into the freed slot.
    StackCard* kept = page.cards()[1];
    const QPoint keptWas = kept->pos();
    auto* grid = page.findChild<AdaptiveGrid*>();
    const int gridHeight = grid->height();
    fixture.setStacks({blog});
    executor.settle();
    QApplication::processEvents();
    EXPECT_EQ(grid->height(), gridHeight) << "no jump while the cards move";
    const auto pictures = page.findChildren<FadingPicture*>();
    ASSERT_EQ(pictures.size(), 1);
    auto* effect = qobject_cast<MotionEffect*>(kept->graphicsEffect());
    ASSERT_TRUE(effect);
    // The card's layout position has already changed, and the effect's offset draws it back at its
    // old spot until the reflow ends.
    EXPECT_EQ(QPointF(kept->pos()) + effect->offset(), QPointF(keptWas)) << "drawn where it was";
    auto* reflow = page.findChild<ListMotion*>();
    ASSERT_TRUE(reflow && reflow->isMoving());
    EXPECT_EQ(reflow->animation()->duration(), pictures[0]->animation()->duration());
    // Jumping the reflow to its end must zero the offset; only after that may the grid shrink.
    reflow->animation()->setCurrentTime(reflow->animation()->duration());
    EXPECT_EQ(effect->offset(), QPointF());
    QApplication::processEvents();
    EXPECT_LT(grid->height(), gridHeight);

    // Removing the last stack replaces the cards with the EmptyPage.
    fixture.setStacks({});
    executor.settle();
    auto* empty = page.findChild<EmptyPage*>();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->entrance()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(empty->entrance()->duration(), reflow->animation()->duration());
    setReduceMotionOverride(true);
}

} // namespace quaymark
