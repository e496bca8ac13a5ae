#include "store/port_store_test_access.h"
#include "store/store_fixture.h"
#include "ui/kit/calendar_days.h"
#include "ui/menubar/grouped_port_list.h"
#include "ui/menubar/panel_page.h"
#include "ui/menubar/panel_port_row.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace quaymark;
using namespace quaymark::test;

namespace {

struct ViewFixture : StoreFixture {
    std::unique_ptr<PanelPage> view;

    explicit ViewFixture(std::vector<ListeningPort> ports = {}) {
        makeStore();
        scan(std::move(ports));
        view = std::make_unique<PanelPage>(executor, store);
        view->show();
        QApplication::processEvents();
    }
    ~ViewFixture() { view.reset(); }

    QString emptyMessage() const {
        for (auto* label : view->findChildren<QLabel*>("emptyMessage"))
            if (label->isVisible()) return label->text();
        return {};
    }
    QPushButton* link() const {
        for (auto* button : view->findChildren<QPushButton*>("showSystemProcesses"))
            if (button->isVisible()) return button;
        return nullptr;
    }
};

std::vector<ListeningPort> manyPorts(int count) {
    std::vector<ListeningPort> ports;
    for (int i = 0; i < count; ++i)
        ports.push_back(devPort(100 + i, 3000 + i));
    return ports;
}

} // namespace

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
    ViewFixture f({devPort(10, 3000)});
    EXPECT_EQ(f.emptyMessage(), "");
    f.view->searchField()->setText("xyz");
    QApplication::processEvents();
    EXPECT_EQ(f.emptyMessage(), "No ports match “xyz”");
    EXPECT_FALSE(f.link());
}

TEST(PanelPage, OpeningFocusesTheSearchAndRefreshes) {
    ViewFixture f({devPort(10, 3000)});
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
    EXPECT_EQ(list->height(), 440);
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
    f.view->setSelection(RowId(109, 3009));
    QWidget* row = list->row(RowId(109, 3009));
    ASSERT_TRUE(row);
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
    const auto healthOf = [list](const char* id) {
        return static_cast<PanelPortRow*>(list->row(*RowId::parse(id)))->model().healthDot;
    };
    PortStoreTestAccess::set(f.store->health, {{RowId(100, 3000), Health::responding(200)},
                                               {RowId(139, 3039), Health::responding(200)}});
    QApplication::processEvents();
    EXPECT_EQ(healthOf("100:3000"), Health::responding(200));
    EXPECT_EQ(healthOf("139:3039"), std::nullopt); // far below: nobody sees it yet
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    EXPECT_EQ(healthOf("139:3039"), Health::responding(200));
}

namespace {

// What a tooltip shows: Qt reads a text that looks like markup as markup.
QString shownTooltip(const QString& tip) {
    if (!Qt::mightBeRichText(tip)) return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

} // namespace

TEST(PanelPage, TooltipsShowOutsideTextAsWritten) {
    auto server = devPort(410, 3000, "node", "/home/dev/<b>shop</b>");
    server.args = "node server.js --title <b>Shop</b>";
    server.agent = "<i>codex</i>";
    auto database = devPort(411, 5432, "postgres");
    database.container = "<b>db</b> · postgres:16";
    ViewFixture f({server, database});
    f.store->addStack("<b>Stack</b>", {{"<b>npm</b> run dev", "/home/dev/shop"}, {"npm run api", "/tmp"}});
    QApplication::processEvents();

    QStringList shown;
    for (auto* widget : f.view->findChildren<QWidget*>())
        if (!widget->toolTip().isEmpty()) shown << shownTooltip(widget->toolTip());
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
    f.executor.advance(59s);
    EXPECT_EQ(shown(), "2 min. ago Today");
    f.executor.advance(1s);
    EXPECT_EQ(shown(), "3 min. ago Yesterday");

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
    const std::string longName(200, 'x');
    f.store->addStack(longName, {{"npm run dev", "/home/dev/shop"}});
    PortEvent event;
    event.date = f.store->clock().now();
    event.port = 3000;
    event.name = longName;
    event.started = true;
    f.store->events = std::vector<PortEvent>{event};
    f.view->sharedState().showRecent = true;
    f.store->events = std::vector<PortEvent>{event, event};
    QApplication::processEvents();

    auto* toggle = f.view->findChild<QAbstractButton*>("recentToggle");
    ASSERT_TRUE(toggle);
    const QColor text = f.view->palette().color(QPalette::WindowText);
    for (auto* label : toggle->findChildren<QLabel*>()) {
        const QColor drawn = label->palette().color(label->foregroundRole()); // what it paints with
        EXPECT_EQ(drawn.rgb(), text.rgb()) << label->text().toStdString();
        EXPECT_NEAR(drawn.alphaF(), 0.55, 0.01) << label->text().toStdString();
    }
    for (const char* name : {"stackName", "eventName", "eventDetail"}) {
        auto* label = f.view->findChild<QLabel*>(name);
        ASSERT_TRUE(label) << name;
        EXPECT_TRUE(label->inherits("quaymark::ElidedLabel")) << name;
    }
    EXPECT_EQ(f.view->width(), 400);
}
