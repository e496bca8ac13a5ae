/*
 * Checks that PortsPage swaps its inspector through a SwapTransition when the selected port
 * changes. A scan that keeps the selection plays none, and nothing plays under Reduce Motion. The
 * case uses the model, the fixture and the web and db ports of PortsPageFixture. Tear down sets
 * the override back to true.
 */
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/kit/widgets/swap_transition.h"
#include "ui/window/inspector/port_inspector.h"
#include "ui/window/parts/main_view_model.h"
#include "ui/window/ports/ports_page.h"
#include "window/ports_page_fixture.h"

#include <QApplication>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace quaymark {

namespace {

using test::devPort;

struct InspectorSwap : test::PortsPageFixture {
    void TearDown() override { setReduceMotionOverride(true); }
};

} // namespace

// Another selection swaps the inspector through pictures that slide over the column; a scan that
// keeps the selection plays nothing, and under Reduce Motion nothing plays.
TEST_F(InspectorSwap, AnotherSelectionSlidesTheNewInspectorInAndAScanDoesNot) {
    setReduceMotionOverride(false);
    PortsPage view(model);
    view.resize(900, 600);
    view.show();
    QApplication::processEvents();
    // Counts the live SwapTransition children of the page. A finished transition is only gone from
    // this list after its deferred deletion has run.
    const auto swaps = [&view] { return view.findChildren<SwapTransition*>(); };
    model->selectedPort = std::optional(RowId(10, 3000));
    ASSERT_EQ(swaps().size(), 1) << "from no selection to the first";
    SwapTransition* swap = swaps().front();
    EXPECT_EQ(swap->animation()->state(), QAbstractAnimation::Running);
    EXPECT_TRUE(view.inspector()->isVisible()) << "the new inspector is there at once, under the pictures";
    // Jumping to the total duration ends the transition. Posting DeferredDelete then removes it,
    // so the list is empty.
    swap->animation()->setCurrentTime(swap->animation()->totalDuration());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(swaps().isEmpty());

    ListeningPort busier = web;
    busier.cpu = 30;
    // The scan changes only the CPU value of the selected port, so the selection holds and no swap
    // is made.
    fixture.scan({busier, db});
    EXPECT_TRUE(swaps().isEmpty());

    setReduceMotionOverride(true);
    model->selectedPort = std::optional(RowId(20, 5432));
    // Under Reduce Motion the inspector shows the new row, 5432, straight away, with no
    // transition.
    EXPECT_TRUE(swaps().isEmpty());
    EXPECT_EQ(view.inspector()->id(), RowId(20, 5432));
}

} // namespace quaymark
