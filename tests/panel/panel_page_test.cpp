/*
 * Drives a shown PanelPage over a StoreFixture store and checks what the panel shows: empty-state
 * messages, search, focus and refresh on opening, scrolling and lazily built rows, tooltips, the
 * recent-events clock, and how blocks keep their widgets across updates. Each test builds a
 * ViewFixture, which scans ports into the store before the page exists. It then changes store or
 * page state and calls QApplication::processEvents, or settles and advances the fixture's
 * executor, so queued updates land before the checks. Widgets are found by object name, and the
 * helpers keep only visible ones because hidden widgets of the same name can coexist.
 */
#include "store/port_store_test_access.h"
#include "store/store_fixture.h"
#include "support/patience.h"
#include "support/port_events.h"
#include "ui/kit/calendar_days.h"
#include "ui/kit/widgets/icon_button.h"
#include "ui/menubar/grouped_port_list.h"
#include "ui/menubar/panel_page.h"
#include "ui/menubar/panel_port_row.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace quaymark;
using namespace quaymark::test;

namespace {

// Builds the store and scans the given ports before constructing the page, so the page's first
// layout already reflects them; showing it and processing events lets that first build finish
// before a test inspects anything.
struct ViewFixture : StoreFixture {
    std::unique_ptr<PanelPage> view;

    explicit ViewFixture(std::vector<ListeningPort> ports = {}) {
        makeStore();
        scan(std::move(ports));
        view = std::make_unique<PanelPage>(executor, store);
        view->show();
        QApplication::processEvents();
    }
    // Destroys the page in the destructor body, while the store and executor of the base fixture
    // are still alive.
    ~ViewFixture() { view.reset(); }

    // Several labels may carry this name and only the visible one counts; an empty QString means
    // none is showing, which is how a test checks that the list is not empty.
    QString emptyMessage() const {
        for (auto* label : view->findChildren<QLabel*>("emptyMessage"))
            if (label->isVisible()) return label->text();
        return {};
    }
    // Returns null when the link is hidden or absent, so tests can assert that it has disappeared
    // with EXPECT_FALSE.
    QPushButton* link() const {
        for (auto* button : view->findChildren<QPushButton*>("showSystemProcesses"))
            if (button->isVisible()) return button;
        return nullptr;
    }
};

} // namespace

// Clicking the link turns on the store's showAll flag; with every process shown and still nothing
// listening, the message changes and the link hides.
TEST(PanelPage, EmptyStateLinkShowsSystemProcesses) {
    ViewFixture f;
    EXPECT_EQ(f.emptyMessage(), "No dev servers running");
    ASSERT_TRUE(f.link());
    QTest::mouseClick(f.link(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(f.store->showAll.get());
    EXPECT_EQ(f.emptyMessage(), "Nothing is listening");
    EXPECT_FALSE(f.link());
}

TEST(PanelPage, SearchThatMatchesNothingQuotesTheQuery) {
    // With one dev server listed no empty message shows; a query that filters it out quotes the
    // query in curly quotes and offers no system-processes link.
    ViewFixture f({devPort(10, 3000)});
    EXPECT_EQ(f.emptyMessage(), "");
    f.view->searchField()->setText("xyz");
    QApplication::processEvents();
    EXPECT_EQ(f.emptyMessage(), "No ports match “xyz”");
    EXPECT_FALSE(f.link());
}

TEST(PanelPage, OpeningFocusesTheSearchAndRefreshes) {
    ViewFixture f({devPort(10, 3000)});
    // Counts scans before opening: setting isMenuOpen and settling the executor must trigger
    // exactly one more scan, and the search field must hold the keyboard focus.
    const int scans = f.scans;
    f.view->activateWindow();
    f.store->isMenuOpen = true;
    f.executor.settle();
    QApplication::processEvents();
    EXPECT_EQ(f.scans, scans + 1);
    EXPECT_TRUE(f.view->searchField()->hasFocus());
}

TEST(PanelPage, TenRowsScrollAndTheSelectionComesIntoView) {
    ViewFixture f(manyPorts(10));
    auto* list = f.view->findChild<GroupedPortList*>();
    ASSERT_TRUE(list);
    // The test expects the list to stop growing at 440 pixels, so ten rows overflow it and the
    // scroll starts at the top.
    EXPECT_EQ(list->height(), 440);
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
    f.view->setSelection(RowId(109, 3009));
    QWidget* row = list->row(RowId(109, 3009));
    ASSERT_TRUE(row);
    // Selecting a row below the fold scrolls just far enough that its bottom edge lies within the
    // viewport.
    const int value = list->verticalScrollBar()->value();
    EXPECT_GT(value, 0);
    EXPECT_LE(row->y() + row->height(), value + list->viewport()->height());
    f.view->setSelection(std::nullopt); // clearing scrolls nothing
    EXPECT_EQ(list->verticalScrollBar()->value(), value);
}

TEST(PanelPage, RowsFarOutOfViewCatchUpWithTheStoreAsTheyScrollIntoView) {
    ViewFixture f(manyPorts(40));
    auto* list = f.view->findChild<GroupedPortList*>();
    ASSERT_TRUE(list);
    // Reads the health dot from a row's model; parse returns an optional, dereferenced here
    // because the ids are well formed.
    const auto healthOf = [list](const char* id) {
        return static_cast<PanelPortRow*>(list->row(*RowId::parse(id)))->model().healthDot;
    };
    // Sets health for the first and the last of the forty rows directly through
    // PortStoreTestAccess.
    PortStoreTestAccess::set(f.store->health, {{RowId(100, 3000), Health::responding(200)},
                                               {RowId(139, 3039), Health::responding(200)}});
    QApplication::processEvents();
    EXPECT_EQ(healthOf("100:3000"), Health::responding(200));
    // Far below, nobody sees it yet: it is not built, and nothing is brought up to date for it.
    EXPECT_FALSE(list->findChild<PanelPortRow*>("139:3039"));
    // Scrolling to the end builds the far row from the current store state, so it already shows
    // the health that was set before it existed.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    auto* far = list->findChild<PanelPortRow*>("139:3039");
    ASSERT_TRUE(far);
    EXPECT_EQ(far->model().healthDot, Health::responding(200));
}

namespace {

// What a tooltip shows: Qt reads a text that looks like markup as markup.
QString shownTooltip(const QString& tip) {
    // Plain text is returned as it is; text Qt would treat as markup is rendered and flattened, so
    // "<b>db</b>" would come back as "db" and the tags in an unescaped tooltip would be lost.
    if (!Qt::mightBeRichText(tip)) return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

} // namespace

TEST(PanelPage, TooltipsShowOutsideTextAsWritten) {
    // Every outside string here carries tags, and the expected texts keep them literally, which
    // holds only if the page escapes them before they reach a tooltip.
    auto server = devPort(410, 3000, "node", "/home/dev/<b>shop</b>");
    server.args = "node server.js --title <b>Shop</b>";
    server.agent = "<i>codex</i>";
    auto database = devPort(411, 5432, "postgres");
    database.container = "<b>db</b> · postgres:16";
    ViewFixture f({server, database});
    f.store->addStack("<b>Stack</b>", {{"<b>npm</b> run dev", "/home/dev/shop"}, {"npm run api", "/tmp"}});
    f.store->isMenuOpen = true;
    // Hovering the database row is what makes its stop-container tooltip exist to be collected.
    f.view->commands().hoverChanged(true, database.id()); // its actions show
    QApplication::processEvents();

    QStringList shown;
    for (auto* widget : f.view->findChildren<QWidget*>())
        if (!widget->toolTip().isEmpty()) shown << shownTooltip(widget->toolTip());
    // On failure, prints the missing text and then every collected tooltip, separated by -- lines.
    for (const char* expected : {
             "node server.js --title <b>Shop</b>\nPID 410\nStarted by <i>codex</i>\n/home/dev/<b>shop</b>",
             "Started by <i>codex</i>",
             "Stop container (docker stop <b>db</b>)",
             "<b>npm</b> run dev\nnpm run api",
             "Start <b>Stack</b>",
         })
        EXPECT_TRUE(shown.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                 << shown.join("\n--\n").toStdString();
}

// The times and day names of the recent list follow the clock while the panel is open and catch up
// as it opens; a closed panel runs no timer for them.
TEST(PanelPage, RecentTimesFollowTheClockWhileOpen) {
    using namespace std::chrono_literals;
    ViewFixture f;
    const DayCalendar calendar(CalendarSettings::current());
    // Puts the clock 30 s before the next midnight and the event 150 s before it, so 120 s have
    // passed, which shows as 2 min. ago, Today.
    const Date midnight = calendar.startOfDay(calendar.addingDays(f.store->clock().now(), 1));
    f.executor.clock().set(midnight - 30s);
    PortEvent event;
    event.date = midnight - 150s;
    event.port = 3000;
    event.name = "node";
    event.started = true;
    f.view->sharedState().showRecent = true;
    f.store->events = std::vector<PortEvent>{event};
    QApplication::processEvents();
    auto shown = [&] {
        return (f.view->findChild<QLabel*>("eventTime")->text() + " " +
                f.view->findChild<QLabel*>("eventDay")->text())
            .toStdString();
    };
    EXPECT_EQ(shown(), "2 min. ago Today");
    // After 59 s the clock is 29 s past midnight and 179 s have passed, yet the labels are
    // expected unchanged; only at 180 s, when the minutes become 3, do they refresh and the day
    // also turns to Yesterday.
    f.executor.advance(59s);
    EXPECT_EQ(shown(), "2 min. ago Today");
    f.executor.advance(1s);
    EXPECT_EQ(shown(), "3 min. ago Yesterday");

    // Hiding the page must drop exactly one timer, and ten minutes later the labels are still
    // stale; showing the page catches them up to 780 s, 13 min., and restarts the timer.
    const size_t timers = f.executor.timerCount();
    f.view->hide();
    EXPECT_EQ(f.executor.timerCount(), timers - 1);
    f.executor.advance(10min);
    EXPECT_EQ(shown(), "3 min. ago Yesterday");
    f.view->show();
    EXPECT_EQ(shown(), "13 min. ago Yesterday");
    EXPECT_EQ(f.executor.timerCount(), timers);
}

// The header's texts keep their secondary colour inside the button that toggles the section, and
// names too long for their line end in an ellipsis instead of widening the panel.
TEST(PanelPage, RecentAndStacksBlocksKeepTheirLook) {
    ViewFixture f;
    // A 200-character name is used for both a stack and an event, so each elided label has
    // something to cut.
    const std::string longName(200, 'x');
    f.store->addStack(longName, {{"npm run dev", "/home/dev/shop"}});
    PortEvent event;
    event.date = f.store->clock().now();
    event.port = 3000;
    event.name = longName;
    event.started = true;
    f.store->events = std::vector<PortEvent>{event};
    f.view->sharedState().showRecent = true;
    // Replacing the events after showRecent is on gives the recent block a second row while it is
    // already shown.
    f.store->events = std::vector<PortEvent>{event, event};
    QApplication::processEvents();

    auto* toggle = f.view->findChild<QAbstractButton*>("recentToggle");
    ASSERT_TRUE(toggle);
    const QColor text = f.view->palette().color(QPalette::WindowText);
    for (auto* label : toggle->findChildren<QLabel*>()) {
        // The label must paint with the window text colour at about 55% opacity.
        const QColor drawn = label->palette().color(label->foregroundRole()); // what it paints with
        EXPECT_EQ(drawn.rgb(), text.rgb()) << label->text().toStdString();
        EXPECT_NEAR(drawn.alphaF(), 0.55, 0.01) << label->text().toStdString();
    }
    for (const char* name : {"stackName", "eventName", "eventDetail"}) {
        auto* label = f.view->findChild<QLabel*>(name);
        ASSERT_TRUE(label) << name;
        // Checks by class name that each of these labels elides; a page width of 400 shows that
        // none of them widened the panel.
        EXPECT_TRUE(label->inherits("quaymark::ElidedLabel")) << name;
    }
    EXPECT_EQ(f.view->width(), 400);
}

namespace {

// The shown widgets of this name, in order.
std::vector<QWidget*> shownWidgets(const QWidget& view, const char* name) {
    // Sorting by each widget's y in view coordinates gives top-to-bottom order, independent of the
    // order findChildren returns.
    std::vector<QWidget*> shown;
    for (auto* widget : view.findChildren<QWidget*>(name))
        if (widget->isVisible()) shown.push_back(widget);
    std::sort(shown.begin(), shown.end(), [&view](QWidget* a, QWidget* b) {
        return a->mapTo(&view, QPoint()).y() < b->mapTo(&view, QPoint()).y();
    });
    return shown;
}

} // namespace

// Servers come and go while the panel is open: the stacks and the recent list keep the widgets of
// what stays, so the pointer's hover, a tooltip on its way and the list's scroll survive each new
// event.
TEST(PanelBlocks, NewEventsKeepTheRowsTheirHoverAndTheListsScroll) {
    ViewFixture f;
    f.store->addStack("shop", {{"npm run dev", "/home/dev/shop"}, {"vite", "/home/dev/blog"}});
    const Date now = f.store->clock().now();
    f.view->sharedState().showRecent = true;
    f.view->sharedState().showAllRecent = true;
    f.store->events = nodeEvents(now, 10);
    f.view->activateWindow();
    // Waits until the window is exposed, so mouse moves have a window to land in and hover can be
    // tracked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.view.get(), test::kPatienceMs));
    QApplication::processEvents();

    auto* list = f.view->findChild<QScrollArea*>("recentList");
    ASSERT_TRUE(list && list->isVisible());
    const auto rowsBefore = shownWidgets(*f.view, "eventRow");
    ASSERT_EQ(rowsBefore.size(), 10u);
    // Scrolls the recent list to 100 and hovers the stack's start button; both must survive the
    // update below.
    list->verticalScrollBar()->setValue(100);
    const auto stacks = shownWidgets(*f.view, "stackRow");
    ASSERT_EQ(stacks.size(), 1u);
    auto* start = stacks[0]->findChild<IconButton*>("startStack");
    QTest::mouseMove(f.view->windowHandle(), start->mapTo(f.view.get(), start->rect().center()));
    ASSERT_TRUE(start->isHovered());

    // Prepends one event a minute newer to the existing ten, so every row after the first should
    // be the very same widget pointer as before.
    auto newer = nodeEvents(now + std::chrono::minutes(1), 1);
    newer.insert(newer.end(), f.store->events.get().begin(), f.store->events.get().end());
    f.store->events = newer;
    QApplication::processEvents();
    EXPECT_EQ(shownWidgets(*f.view, "stackRow"), stacks);
    EXPECT_TRUE(start->isHovered());
    EXPECT_EQ(f.view->findChild<QScrollArea*>("recentList"), list);
    EXPECT_EQ(list->verticalScrollBar()->value(), 100);
    const auto rowsAfter = shownWidgets(*f.view, "eventRow");
    ASSERT_EQ(rowsAfter.size(), 11u);
    EXPECT_EQ(std::vector<QWidget*>(rowsAfter.begin() + 1, rowsAfter.end()), rowsBefore)
        << "the rows of the events that stay are the same widgets";

    // The pointer rests on the stack's commands while another event comes: their tooltip shows.
    QWidget* texts = nullptr;
    // Takes the last widget whose tooltip mentions npm run dev, rests the pointer on it and then
    // changes the events; the tooltip must still appear with that widget's text.
    for (auto* widget : stacks[0]->findChildren<QWidget*>())
        if (widget->toolTip().contains("npm run dev")) texts = widget;
    ASSERT_TRUE(texts);
    QTest::mouseMove(f.view->windowHandle(), texts->mapTo(f.view.get(), texts->rect().center()));
    f.store->events = nodeEvents(now + std::chrono::minutes(2), 3);
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, test::kPatienceMs)) << "no tooltip";
    EXPECT_EQ(QToolTip::text(), texts->toolTip());
    EXPECT_TRUE(QToolTip::text().contains("npm run dev"));
    // Hides the tooltip so it does not carry into later tests.
    QToolTip::hideText();
}
