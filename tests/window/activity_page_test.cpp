/*
 * Tests the activity page against a fixture store driven by a manual executor. Its clock supplies
 * now(), so event times and the clear button's three-second disarm are advanced by hand. Events
 * are written into the fixture, and the already-built page must follow: days, groups by process or
 * by port, session rows found by event id, the header subtitle and the empty state. Tests also
 * check that rows survive updates, that nothing scrolls sideways, and that clearing takes two
 * presses and animates into the empty state when motion is on.
 */
#include "async/manual_executor.h"
#include "store/fixture_store.h"
#include "ui/kit/widgets/fading_picture.h"
#include "ui/kit/widgets/motion_effect.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/window/activity/activity_page.h"
#include "ui/window/parts/empty_page.h"
#include "ui/window/parts/page_header.h"

#include "support/port_events.h"
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace quaymark {

namespace {

using test::portEvent;

using namespace std::chrono_literals;

// Each test gets a fresh executor and fixture, and a UTC calendar with the en_US locale, so the
// time labels come out as fixed strings.
struct ActivityPageTest : ::testing::Test {
    ManualExecutor executor;
    FixtureStore fixture{executor, executor.clock()};
    const CalendarSettings utc{"UTC", "en_US"};
    Date now() { return executor.clock().now(); }

    // Flattens every group title across all days in display order, so a whole grouping can be
    // compared in one expectation.
    static std::vector<QString> titles(const ActivityPage& view) {
        std::vector<QString> out;
        for (const auto* day : view.days())
            for (const auto* group : day->groups())
                out.push_back(group->title());
        return out;
    }
};

TEST_F(ActivityPageTest, AnEmptyHistoryShowsOnlyTheEmptyState) {
    ActivityPage view(fixture.store(), utc);
    EXPECT_TRUE(view.showsEmptyState());
    EXPECT_TRUE(view.days().empty());
    // Assigning the fixture's events updates the page that already exists; nothing is rebuilt.
    fixture->events = {portEvent("vite", 5173, now(), true)};
    EXPECT_FALSE(view.showsEmptyState());
    EXPECT_EQ(view.header()->subtitle(), "1 runs from the last 1 starts and stops.");
    ASSERT_EQ(view.days().size(), 1u);
    EXPECT_EQ(view.days()[0]->label(), "Today");
    const auto* group = view.days()[0]->groups().at(0);
    // The only event is a start with no stop, so its group shows the running dot.
    EXPECT_TRUE(group->showsRunningDot());
    EXPECT_EQ(group->count(), "1 run");
}

TEST_F(ActivityPageTest, ThePickerSwitchesBetweenProcessAndPortGroups) {
    // The start is 90 minutes ago with extra port 9229, and the stop is 1 minute ago. That makes
    // 89 minutes, shown as "1h 29m"; the newest event comes first in the list.
    const auto start = portEvent("api", 3000, now() - 90min, true, {9229});
    fixture->events = {portEvent("api", 3000, now() - 1min, false), start};
    ActivityPage view(fixture.store(), utc);
    EXPECT_EQ(view.picker()->segmentText(0), "By Process");
    EXPECT_EQ(view.picker()->accessibleName(), "Group");
    EXPECT_EQ(titles(view), (std::vector<QString>{"api"}));
    const std::string id = start.id.uuidString();
    ASSERT_TRUE(view.row(id));
    // Grouped by process, a row leads with its ports, main then extra; grouped by port, it leads
    // with the process name.
    EXPECT_EQ(view.row(id)->leadingText(), "3000 9229");
    EXPECT_EQ(view.row(id)->duration(), "1h 29m");
    EXPECT_FALSE(view.days()[0]->groups()[0]->showsRunningDot());

    view.resize(700, 500);
    // The page is sized first so the picker's segments have real rects to click.
    QTest::mouseClick(view.picker(), Qt::LeftButton, {}, view.picker()->segmentRect(1).center());
    EXPECT_EQ(view.picker()->currentIndex(), 1);
    EXPECT_EQ(titles(view), (std::vector<QString>{":3000"}));
    EXPECT_EQ(view.row(id)->leadingText(), "api");

    QTest::mouseClick(view.picker(), Qt::LeftButton, {}, view.picker()->segmentRect(0).center());
    EXPECT_EQ(titles(view), (std::vector<QString>{"api"}));
}

TEST_F(ActivityPageTest, TwoPressesClearTheHistoryOnce) {
    fixture->events = {portEvent("api", 3000, now(), true)};
    ActivityPage view(fixture.store(), utc);
    int changes = 0;
    // Counts store changes, to show that the second press clears only once and that a press after
    // the disarm changes nothing.
    const auto watch = fixture->events.observe([&] { ++changes; });
    QPushButton* clear = view.clearButton();
    EXPECT_EQ(clear->text(), "Clear");
    clear->click();
    EXPECT_EQ(clear->text(), "Click to Clear");
    EXPECT_FALSE(view.showsEmptyState());
    clear->click();
    EXPECT_TRUE(fixture->events.get().empty());
    EXPECT_TRUE(view.showsEmptyState());
    EXPECT_EQ(changes, 1);
    // Advancing three seconds and running the ready work fires the disarm, which puts the label
    // back to "Clear".
    executor.advance(3s);
    executor.runReady();
    EXPECT_EQ(clear->text(), "Clear");
    clear->click(); // arms again only
    EXPECT_EQ(changes, 1);
}

TEST_F(ActivityPageTest, ANewEventKeepsTheRowsAlreadyShown) {
    const auto first = portEvent("api", 3000, now() - 10min, true);
    fixture->events = {first};
    ActivityPage view(fixture.store(), utc);
    SessionRow* kept = view.row(first.id.uuidString());
    ASSERT_TRUE(kept);
    auto* section = view.days().at(0);
    // The run started ten minutes before now reads "10:03 PM" with an open end. The expected text
    // has a narrow no-break space before PM.
    EXPECT_EQ(kept->timeRange(), "10:03\u202fPM – now");

    // Another server starts, then the first one stops: the first's row is updated in place.
    const auto second = portEvent("vite", 5173, now(), true);
    fixture->events = {second, first};
    EXPECT_EQ(view.row(first.id.uuidString()), kept);
    EXPECT_TRUE(view.row(second.id.uuidString()));
    EXPECT_EQ(titles(view), (std::vector<QString>{"vite", "api"}));
    // The stop event closes the first run at now, giving 10:13 PM and 10 minutes, while the row
    // and its day section stay the same objects.
    fixture->events = {portEvent("api", 3000, now(), false), second, first};
    EXPECT_EQ(view.row(first.id.uuidString()), kept);
    EXPECT_EQ(view.days().at(0), section);
    EXPECT_EQ(kept->timeRange(), "10:03\u202fPM – 10:13\u202fPM");
    EXPECT_EQ(kept->duration(), "10m");
}

// A page of a given width never scrolls sideways: a long process name is cut with "…" while the
// controls, the run counts and the durations stay whole inside the viewport.
TEST_F(ActivityPageTest, ALongProcessNameEllipsesAndNothingScrollsSideways) {
    // The process name is 101 characters long and the run has two extra ports, so the row holds
    // far more text than any of the widths below.
    const std::string name(100, 'x');
    const auto start = portEvent(name + "y", 3000, now() - 30h - 5min, true, {3001, 9229});
    fixture->events = {portEvent(name + "y", 3000, now(), false), start,
                       portEvent("vite", 5173, now() - 2min, true)};
    ActivityPage view(fixture.store(), utc);
    view.show();
    auto* scroll = view.findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    // Every grouping is tried at every width, so both layouts are checked at 600, 700 and 900
    // pixels.
    for (const int grouping : {0, 1})
        for (const int width : {600, 700, 900}) {
            SCOPED_TRACE(testing::Message() << grouping << " / " << width);
            view.picker()->setCurrentIndex(grouping);
            view.resize(width, 500);
            // Processing events lets the resize and the grouping change lay out before any
            // geometry is read.
            QCoreApplication::processEvents();
            QWidget* viewport = scroll->viewport();
            EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
            EXPECT_LE(scroll->widget()->width(), viewport->width());
            // A widget is inside when its box, mapped into viewport coordinates, starts at or
            // after 0 and ends before the viewport's width.
            const auto inside = [&](const QWidget* widget) {
                const QRect box(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
                return box.left() >= 0 && box.right() < viewport->width();
            };
            QPushButton* clear = view.clearButton();
            EXPECT_GE(clear->width(), clear->sizeHint().width());
            EXPECT_TRUE(inside(clear));
            SessionRow* row = view.row(start.id.uuidString());
            ASSERT_TRUE(row);
            // The duration must sit inside the viewport and be wide enough for its full text; the
            // time range must get at least its size hint, so neither is elided.
            for (const auto* label : row->findChildren<QLabel*>())
                if (label->isVisibleTo(row) && label->text() == row->duration()) {
                    EXPECT_TRUE(inside(label));
                    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
                } else if (label->isVisibleTo(row) && label->text() == row->timeRange()) {
                    EXPECT_GE(label->width(), label->sizeHint().width());
                }
            for (const auto* group : view.days()[0]->groups()) {
                EXPECT_TRUE(inside(group));
                for (const auto* label : group->findChildren<QLabel*>()) {
                    if (label->text() == group->count()) {
                        EXPECT_GE(label->width(), label->sizeHint().width());
                    }
                }
            }
        }
}

// The page is destroyed while the clear is armed. The pending disarm runs afterwards, and with no
// second press the one event stays in the history.
TEST_F(ActivityPageTest, TheArmedClearOutlivesItsPage) {
    fixture->events = {portEvent("api", 3000, now(), true)};
    {
        ActivityPage view(fixture.store(), utc);
        view.clearButton()->click();
    }
    executor.advance(3s);
    executor.runReady(); // the disarm no longer reaches the gone page
    EXPECT_EQ(fixture->events.get().size(), 1u);
}

} // namespace

// Clearing the history while the page is shown fades the list out over the empty state growing
// in from 0.96, both on the clear's spring; at rest no effect is left.
TEST_F(ActivityPageTest, ClearingSwitchesToTheEmptyStateOnItsSpring) {
    // Motion is switched on so the clear animates, and the closing line sets it back to reduced.
    setReduceMotionOverride(false);
    fixture->events = {portEvent("vite", 5173, now(), true)};
    ActivityPage view(fixture.store(), utc);
    view.resize(800, 600);
    view.show();
    QApplication::processEvents();
    // Emptying the events while the page is shown switches to the empty state at once, with its
    // entrance still running.
    fixture->events = std::vector<PortEvent>{};
    EXPECT_TRUE(view.showsEmptyState());
    auto* empty = view.findChild<EmptyPage*>();
    ASSERT_TRUE(empty);
    auto* rise = qobject_cast<MotionEffect*>(empty->graphicsEffect());
    ASSERT_TRUE(rise);
    EXPECT_EQ(empty->entrance()->state(), QAbstractAnimation::Running);
    EXPECT_LT(rise->scale(), 1);
    const auto pictures = view.findChildren<FadingPicture*>();
    ASSERT_EQ(pictures.size(), 1);
    // The list's fading picture runs for the same duration as the entrance, so the two finish
    // together.
    EXPECT_EQ(pictures[0]->animation()->duration(), empty->entrance()->duration());
    // Jumping the entrance to its end must remove the empty page's graphics effect, leaving
    // nothing applied at rest.
    empty->entrance()->setCurrentTime(empty->entrance()->duration());
    EXPECT_FALSE(empty->graphicsEffect());
    setReduceMotionOverride(true);
}

} // namespace quaymark
