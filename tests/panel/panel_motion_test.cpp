/*
 * Checks the panel's animations with Reduce Motion switched off: rows sliding and fading as scans
 * add or drop ports, the hover ease on a row, the chip highlight's slide, the recent section
 * opening and its Show all and Show less lists, and the rolling port count. The tests drive
 * animations to their end with test::finish or setCurrentTime instead of waiting, then check that
 * no graphics effect or fading picture is left at rest. MotionFixture builds a store with two node
 * ports and a shown page, and turns Reduce Motion back on as it goes.
 */
#include "store/store_fixture.h"
#include "support/animations.h"
#include "support/port_events.h"
#include "ui/kit/widgets/fading_picture.h"
#include "ui/kit/widgets/list_motion.h"
#include "ui/kit/widgets/motion_effect.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/kit/widgets/rolling_number.h"
#include "ui/menubar/grouped_port_list.h"
#include "ui/menubar/panel_blocks.h"
#include "ui/menubar/panel_page.h"
#include "ui/menubar/panel_port_row.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVariantAnimation>
#include <gtest/gtest.h>

using namespace quaymark;
using namespace quaymark::test;

namespace {

struct MotionFixture : StoreFixture {
    std::unique_ptr<PanelPage> view;
    MotionFixture() {
        // Motion is turned on before the page is built, so the page and its list are made with
        // animations enabled.
        setReduceMotionOverride(false);
        makeStore();
        scan({devPort(10, 3000, "node", "/home/dev/shop"), devPort(20, 3001, "node", "/home/dev/blog")});
        view = std::make_unique<PanelPage>(executor, store);
        view->show();
        QApplication::processEvents();
    }
    ~MotionFixture() {
        // The page is destroyed first, then Reduce Motion goes back on, so the next test starts
        // under the same setting main set.
        view.reset();
        setReduceMotionOverride(true);
    }
    QWidget* row(const RowId& id) const { return view->list()->row(id); }
    // Gives null for a widget with no effect or with an effect of another type.
    static MotionEffect* effect(QWidget* widget) {
        return qobject_cast<MotionEffect*>(widget->graphicsEffect());
    }
    void finish(QVariantAnimation* animation) { test::finish(animation); }
};

} // namespace

// A new row comes down 6 points while it fades in, the rows it pushes slide themselves (never a
// picture of them, which would walk the whole panel) from where they were drawn, and a row that
// goes leaves its fading picture; at rest no effect or animation is left.
TEST(PanelMotion, RowsSlideInAndFadeOutThenRest) {
    MotionFixture f;
    QWidget* blog = f.row(RowId(20, 3001));
    // Taken before the scan, so the slide can be checked against the place the row was last drawn.
    const int blogWas = blog->y();
    // The new port sorts first, pushing shop and blog one row down.
    f.scan({devPort(5, 2000, "node", "/home/dev/api"), devPort(10, 3000, "node", "/home/dev/shop"),
            devPort(20, 3001, "node", "/home/dev/blog")});
    QWidget* api = f.row(RowId(5, 2000));
    ASSERT_TRUE(api);
    ASSERT_TRUE(f.effect(api));
    // The new row starts 6 points above its place and fully transparent.
    EXPECT_EQ(f.effect(api)->offset(), QPointF(0, -6));
    EXPECT_EQ(f.effect(api)->opacity(), 0);
    ListMotion* motion = f.view->list()->motion();
    QVariantAnimation* sliding = f.view->list()->sliding();
    EXPECT_TRUE(motion->isMoving());
    // The slide starts on the event loop; until then blog has not moved.
    QApplication::processEvents();
    // The pushed row moves itself, so it carries no graphics effect.
    EXPECT_FALSE(blog->graphicsEffect());
    EXPECT_EQ(blog->y(), blogWas) << "it starts where it was";
    ASSERT_EQ(sliding->state(), QAbstractAnimation::Running);

    // Both the list motion and the slide must be finished before the rows are at rest.
    f.finish(motion->animation());
    f.finish(sliding);
    EXPECT_FALSE(motion->isMoving());
    EXPECT_FALSE(api->graphicsEffect());
    EXPECT_FALSE(blog->graphicsEffect());
    EXPECT_EQ(blog->y(), blogWas + int(PortListState::kRowHeight)) << "one row further down";

    // Dropping api leaves one FadingPicture in its place while the rows below slide up.
    f.scan({devPort(10, 3000, "node", "/home/dev/shop"), devPort(20, 3001, "node", "/home/dev/blog")});
    auto pictures = f.view->list()->findChildren<FadingPicture*>();
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_TRUE(pictures[0]->animation()->state() == QAbstractAnimation::Running);
    EXPECT_EQ(sliding->state(), QAbstractAnimation::Running) << "the rows below slide up into its place";
    f.finish(pictures[0]->animation());
    f.finish(sliding);
    EXPECT_EQ(blog->y(), blogWas) << "back in its first place";
    // The finished picture is deleted later, so the deferred deletes are flushed before checking
    // that none is left.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.view->list()->findChildren<FadingPicture*>().isEmpty());
    EXPECT_FALSE(blog->graphicsEffect());
}

// Updates that move nothing leave a slide under way alone; under Reduce Motion nothing moves.
TEST(PanelMotion, UnchangedPlacesKeepTheSlideAndReducedMotionMovesNothing) {
    MotionFixture f;
    f.scan({devPort(5, 2000, "node", "/home/dev/api"), devPort(10, 3000, "node", "/home/dev/shop"),
            devPort(20, 3001, "node", "/home/dev/blog")});
    QApplication::processEvents();
    ListMotion* motion = f.view->list()->motion();
    QVariantAnimation* sliding = f.view->list()->sliding();
    // Both animations are put at 60 ms, part of the way through, so a restart would show as a
    // changed time.
    motion->animation()->setCurrentTime(60);
    sliding->setCurrentTime(60);
    const QPointF midway = f.effect(f.row(RowId(5, 2000)))->offset();
    const int blogMidway = f.row(RowId(20, 3001))->y();
    ListeningPort busier = devPort(20, 3001, "node", "/home/dev/blog");
    busier.cpu = 40; // a scan that changes a row, not the places
    // Same ports in the same order with only cpu changed: places do not move, so the slide must
    // carry on untouched.
    f.scan({devPort(5, 2000, "node", "/home/dev/api"), devPort(10, 3000, "node", "/home/dev/shop"), busier});
    EXPECT_EQ(motion->animation()->currentTime(), 60);
    EXPECT_EQ(sliding->currentTime(), 60);
    EXPECT_EQ(f.effect(f.row(RowId(5, 2000)))->offset(), midway);
    EXPECT_EQ(f.row(RowId(20, 3001))->y(), blogMidway);

    // Switched on mid-test: the next removal must make no picture, no effect and no running slide.
    setReduceMotionOverride(true);
    f.scan({devPort(10, 3000, "node", "/home/dev/shop")});
    EXPECT_FALSE(motion->isMoving());
    EXPECT_NE(sliding->state(), QAbstractAnimation::Running);
    EXPECT_TRUE(f.view->list()->findChildren<FadingPicture*>().isEmpty());
    EXPECT_FALSE(f.row(RowId(10, 3000))->graphicsEffect());
}

// The hover background and the action group ease in and out together over 0.12 s.
TEST(PanelMotion, HoverEasesTheBackgroundAndTheActionGroup) {
    MotionFixture f;
    auto* shop = static_cast<PanelPortRow*>(f.row(RowId(10, 3000)));
    // The panel must count as open for the hover command to reach the row; catchUp applies the
    // pending changes.
    f.store->isMenuOpen = true;
    f.view->catchUp();
    f.view->commands().hoverChanged(true, RowId(10, 3000));
    f.view->catchUp();
    QVariantAnimation* ease = shop->activeEase();
    EXPECT_EQ(ease->state(), QAbstractAnimation::Running);
    EXPECT_EQ(ease->duration(), 120);
    auto* actions = shop->findChild<QWidget*>("rowActions");
    ASSERT_TRUE(f.effect(actions));
    // At half the time the level is already past one half, so the ease is not linear, and the
    // action group's opacity tracks the level.
    ease->setCurrentTime(60);
    EXPECT_GT(shop->activeLevel(), 0.5);
    EXPECT_LT(shop->activeLevel(), 1);
    EXPECT_EQ(f.effect(actions)->opacity(), shop->activeLevel());
    f.finish(ease);
    EXPECT_EQ(shop->activeLevel(), 1);
    // At full level the action group's effect is removed.
    EXPECT_FALSE(actions->graphicsEffect());

    f.view->commands().hoverChanged(false, RowId(10, 3000));
    f.view->catchUp();
    // On hover-out the group hides at once; a FadingPicture of it fades instead.
    EXPECT_FALSE(actions->isVisible());
    ASSERT_EQ(shop->findChildren<FadingPicture*>().size(), 1) << "the group's picture fades out";
    f.finish(ease);
    EXPECT_EQ(shop->activeLevel(), 0);
}

// The selected chip's fill slides from the chip picked before to the new one, then the chip draws
// its own fill again.
TEST(PanelMotion, TheChipHighlightSlidesToThePickedChip) {
    MotionFixture f;
    f.scan(
        {devPort(10, 3000, "node", "/home/dev/shop"), devPort(30, 5432, "postgres", "/var/lib/postgresql")});
    f.view->catchUp();
    QApplication::processEvents();
    // Finds a chip by its "filter" property and skips hidden buttons.
    auto chip = [&f](const char* filter) -> CapsuleButton* {
        for (auto* button : f.view->findChildren<CapsuleButton*>("chip"))
            if (button->property("filter") == filter && !button->isHidden()) return button;
        return nullptr;
    };
    CapsuleButton* all = chip("All");
    ASSERT_TRUE(all && chip("Web"));
    // The All chip's place is taken before the pick, since the highlight must start there.
    const QRect allPlace = all->geometry();
    f.view->commands().pickChip(PortFilter::web);
    f.view->catchUp();
    auto* highlight = f.view->findChild<QWidget*>("chipHighlight");
    ASSERT_TRUE(highlight);
    EXPECT_TRUE(highlight->isVisible());
    EXPECT_EQ(highlight->geometry(), allPlace);
    auto* slide = highlight->findChild<QVariantAnimation*>();
    ASSERT_TRUE(slide);
    EXPECT_EQ(slide->state(), QAbstractAnimation::Running);
    f.finish(slide);
    EXPECT_EQ(highlight->geometry(), chip("Web")->geometry());
    // At rest the highlight is hidden and the picked chip draws its own fill.
    EXPECT_FALSE(highlight->isVisible());
}

// Opening the recent section eases its height over 0.15 s while the list fades in; closing it
// fades the open list's picture out over the section closing.
TEST(PanelMotion, TheRecentSectionEasesOpenAndClosed) {
    MotionFixture f;
    PortEvent event;
    event.date = f.store->clock().now();
    event.port = 3000;
    event.name = "node";
    event.started = true;
    // Two events, so the recent section has something to show once opened.
    f.store->events = std::vector<PortEvent>{event, event};
    f.view->catchUp();
    QApplication::processEvents();
    auto toggle = [&f] {
        f.view->findChild<QAbstractButton*>("recentToggle")->click();
        QApplication::processEvents(); // the section is rebuilt after the click returns
        QApplication::processEvents(); // and shown
    };
    auto section = [&f] {
        QWidget* shown = nullptr;
        for (auto* widget : f.view->findChildren<QWidget*>("recentSection"))
            if (!widget->isHidden()) shown = widget;
        return shown;
    };
    // Measured before opening, since the opening ease starts from this height.
    const int closedHeight = section()->height();
    toggle();
    QWidget* open = section();
    ASSERT_TRUE(open);
    auto* ease = open->findChild<QVariantAnimation*>();
    ASSERT_TRUE(ease);
    EXPECT_EQ(ease->duration(), 150);
    // The section eases by its maximumHeight, which starts at the closed height and is lifted to
    // QWIDGETSIZE_MAX at the end.
    EXPECT_EQ(open->maximumHeight(), closedHeight) << "starts at the closed height";
    auto* list = open->findChild<QWidget*>("recentList");
    ASSERT_TRUE(f.effect(list));
    EXPECT_EQ(f.effect(list)->opacity(), 0);
    f.finish(ease);
    EXPECT_FALSE(list->graphicsEffect());
    EXPECT_EQ(open->maximumHeight(), QWIDGETSIZE_MAX);

    // Closing leaves a single FadingPicture of the open list, on the same 150 ms.
    toggle();
    auto pictures = f.view->findChildren<FadingPicture*>();
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures[0]->animation()->duration(), 150);
}

// The search bar's count rolls to a new number on the list spring.
TEST(PanelMotion, TheCountRollsToTheNewNumber) {
    MotionFixture f;
    auto* count = f.view->findChild<QWidget*>("portCount")->findChild<RollingNumber*>();
    ASSERT_TRUE(count);
    // The fixture's two ports.
    EXPECT_EQ(count->text(), "2");
    f.scan({devPort(10, 3000, "node", "/home/dev/shop")});
    EXPECT_EQ(count->text(), "1");
    // The new number shows at once while the roll is still running.
    EXPECT_TRUE(count->isRolling());
}

// The count rolls only for a change seen: one that came while the panel was closed shows at once as
// the panel opens, caught up before it shows.
TEST(PanelMotion, TheCountShowsAChangeMadeWhileClosedAtOnce) {
    MotionFixture f;
    auto* count = f.view->findChild<QWidget*>("portCount")->findChild<RollingNumber*>();
    // Hidden before the scan, so the change is made unseen; catchUp before show applies it without
    // a roll.
    f.view->hide();
    f.scan({devPort(10, 3000, "node", "/home/dev/shop")});
    f.view->catchUp();
    f.view->show();
    EXPECT_EQ(count->text(), "1");
    EXPECT_FALSE(count->isRolling());
    // A change made while shown rolls again.
    f.scan({devPort(10, 3000, "node", "/home/dev/shop"), devPort(20, 3001, "node", "/home/dev/blog")});
    EXPECT_EQ(count->text(), "2");
    EXPECT_TRUE(count->isRolling());
}

// "Show all (N)" and "Show less" ease over 0.15 s: the events that come fade in, the ones seen
// going fade out; under Reduce Motion the list changes at once.
TEST(PanelMotion, ShowAllAndShowLessEaseTheListsLines) {
    for (bool reduced : {false, true}) {
        MotionFixture f;
        // Set after the fixture's constructor, which always turns motion on.
        setReduceMotionOverride(reduced);
        f.view->sharedState().showRecent = true;
        // Nine events, of which six are shown until Show all is clicked.
        f.store->events = nodeEvents(f.store->clock().now(), 9);
        f.view->catchUp();
        QApplication::processEvents();
        auto section = [&f] {
            QWidget* shown = nullptr;
            for (auto* widget : f.view->findChildren<QWidget*>("recentSection"))
                if (!widget->isHidden()) shown = widget;
            return shown;
        };
        auto click = [&f](const QString& text) {
            auto* link = f.view->findChild<QAbstractButton*>("showAllRecent");
            ASSERT_TRUE(link && link->isVisible());
            EXPECT_EQ(link->text(), text);
            QTest::mouseClick(link, Qt::LeftButton);
            QApplication::processEvents(); // switched after the click returns
            QApplication::processEvents();
        };
        auto running = [&section] {
            std::vector<QVariantAnimation*> out;
            for (auto* animation : section()->findChildren<QVariantAnimation*>())
                if (animation->state() == QAbstractAnimation::Running) out.push_back(animation);
            return out;
        };
        auto rows = [&section] {
            std::vector<QWidget*> out;
            for (auto* row : section()->findChildren<QWidget*>("eventRow"))
                if (!row->isHidden()) out.push_back(row);
            return out;
        };
        ASSERT_EQ(rows().size(), 6u);
        const auto six = rows();

        click("Show all (9)");
        ASSERT_EQ(rows().size(), 9u);
        int fading = 0;
        for (QWidget* row : rows()) {
            // A row counts as fading only if it was not among the first six and its effect is at
            // zero opacity: 9 − 6 = 3 with motion on.
            const bool kept = std::find(six.begin(), six.end(), row) != six.end();
            auto* effect = f.effect(row);
            if (!kept && effect && effect->opacity() == 0) ++fading;
        }
        EXPECT_EQ(fading, reduced ? 0 : 3) << reduced;
        const auto moving = running();
        // With motion on, one animation runs in the section, on 150 ms; with Reduce Motion, none.
        ASSERT_EQ(moving.size(), reduced ? 0u : 1u) << reduced;
        if (!reduced) {
            EXPECT_EQ(moving[0]->duration(), 150);
            f.finish(moving[0]);
        }
        // Once finished, no line keeps a graphics effect.
        for (QWidget* row : rows())
            EXPECT_FALSE(row->graphicsEffect());

        auto* list = section()->findChild<QScrollArea*>("recentList");
        // The list is scrolled to its bottom before Show less, so it shrinks from a scrolled
        // position.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        click("Show less");
        EXPECT_EQ(rows().size(), 6u);
        // The leaving lines' pictures sit in the list's viewport; there are none only under Reduce
        // Motion.
        const auto pictures = list->viewport()->findChildren<FadingPicture*>();
        EXPECT_EQ(pictures.empty(), reduced) << reduced;
        for (auto* picture : pictures)
            EXPECT_EQ(picture->animation()->duration(), 150);
    }
}
