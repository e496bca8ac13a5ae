/*
 * Exercises the panel's actions on a PanelPage built over two scanned ports, a node server on 3000
 * and postgres on 5432. The tests cover keyboard commands sent to the search field, per-row action
 * buttons built on first hover, two-step stopping through an armed state, the context menu, the
 * error banner and filter chips. They also check how rows lay out long names and port tags as
 * their width changes. A stop that reaches the store is detected, after settling the executor, by
 * the store's error being set. The last test uses its own store of 300 ports to check that rows
 * are built only as they come near the viewport.
 */
#include "store/store_fixture.h"
#include "ui/menubar/grouped_port_list.h"
#include "ui/menubar/panel_page.h"
#include "ui/menubar/panel_port_row.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace quaymark;
using namespace quaymark::test;

namespace {

// Scans the two ports before constructing the page, then shows it and processes events so rows
// exist when a test starts; the keyboard test relies on 10:3000 coming before 30:5432.
struct WorkFixture : StoreFixture {
    std::unique_ptr<PanelPage> view;
    WorkFixture() {
        makeStore();
        scan({devPort(10, 3000, "node", "/home/dev/shop"),
              devPort(30, 5432, "postgres", "/var/lib/postgresql")});
        view = std::make_unique<PanelPage>(executor, store);
        view->show();
        QApplication::processEvents();
    }
    ~WorkFixture() { view.reset(); }
    // The pointer over a row: its actions show (a row builds them when first shown).
    void pointAt(const RowId& id) {
        store->isMenuOpen = true; // an open panel takes hover
        view->commands().hoverChanged(true, id);
    }
    // Casts without checking; the result may be null when the list holds no such row, which the
    // tests check before use.
    PanelPortRow* row(const RowId& id) const { return static_cast<PanelPortRow*>(view->list()->row(id)); }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeat = false, QString text = {}) {
        // Builds the key press by hand so the auto-repeat flag and the typed text can be set, and
        // delivers it straight to the search field, where the page handles its keys.
        QKeyEvent event(QEvent::KeyPress, k, mods, text, repeat);
        QApplication::sendEvent(view->searchField(), &event);
    }
    // The test ports cannot be verified, so a stop that reaches the store leaves its message.
    bool stopped() {
        executor.settle();
        return store->error.get().has_value();
    }
};

} // namespace

TEST(PanelWork, KeysReachTheCommandsAndOnlyAPressOfCommandDeleteStops) {
    WorkFixture f;
    // The first Down selects the first row, and K arms a kill on that selection without typing k
    // into the field.
    f.key(Qt::Key_Down);
    EXPECT_EQ(f.view->state().selection, RowId(10, 3000));
    f.key(Qt::Key_K, Qt::NoModifier, false, "k");
    EXPECT_EQ(f.view->state().armedKill, RowId(10, 3000));
    EXPECT_TRUE(f.view->searchField()->text().isEmpty()); // handled keys are never typed
    f.key(Qt::Key_Down);                                  // an arrow disarms
    EXPECT_FALSE(f.view->state().armedKill);

    // After the second Down the selection is 30:5432, so Control+Backspace arms it; a repeated
    // press while the key is held keeps it armed without stopping, and only a fresh press stops it
    // and disarms.
    f.key(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(f.view->state().armedKill, RowId(30, 5432));
    f.key(Qt::Key_Backspace, Qt::ControlModifier, true); // held: the repeat does nothing
    EXPECT_EQ(f.view->state().armedKill, RowId(30, 5432));
    EXPECT_FALSE(f.stopped());
    f.key(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_FALSE(f.view->state().armedKill);
    EXPECT_TRUE(f.stopped());

    // Typed characters do become the query, and Escape clears it.
    QTest::keyClicks(f.view->searchField(), "po");
    EXPECT_EQ(f.view->state().query, "po");
    f.key(Qt::Key_Escape);
    EXPECT_EQ(f.view->state().query, "");
}

// A panel of hundreds of rows holds action buttons only for the rows that were ever active.
TEST(PanelWork, ARowBuildsItsActionsWhenFirstActiveAndKeepsThem) {
    WorkFixture f;
    PanelPortRow* row = f.row(RowId(30, 5432));
    ASSERT_TRUE(row);
    // Before any hover neither row has a rowActions child at all, not merely a hidden one.
    for (const RowId& id : {RowId(10, 3000), RowId(30, 5432)})
        EXPECT_EQ(f.row(id)->findChild<QWidget*>("rowActions"), nullptr) << id.text();

    f.pointAt(RowId(30, 5432));
    auto* actions = row->findChild<QWidget*>("rowActions");
    ASSERT_TRUE(actions);
    EXPECT_TRUE(actions->isVisibleTo(row));
    auto* stop = row->findChild<QAbstractButton*>("stopButton");
    ASSERT_TRUE(stop);
    EXPECT_TRUE(stop->isVisibleTo(row));
    // Once the actions exist, the row places them to the right of its texts.
    EXPECT_GT(row->placement().actionsX, row->placement().textsX);
    EXPECT_EQ(f.row(RowId(10, 3000))->findChild<QWidget*>("rowActions"), nullptr);

    // Leaving hides the actions but keeps the same widget; hovering again shows that same instance
    // rather than building a new one.
    f.view->commands().hoverChanged(false, RowId(30, 5432));
    EXPECT_EQ(row->findChild<QWidget*>("rowActions"), actions);
    EXPECT_FALSE(actions->isVisibleTo(row));
    f.pointAt(RowId(30, 5432));
    EXPECT_EQ(row->findChild<QWidget*>("rowActions"), actions);
    EXPECT_TRUE(actions->isVisibleTo(row));
}

TEST(PanelWork, TwoClicksOnARowsStopStopItOnceAndTheRowKeepsItsWidget) {
    WorkFixture f;
    PanelPortRow* row = f.row(RowId(30, 5432));
    ASSERT_TRUE(row);
    f.pointAt(RowId(30, 5432));
    auto* stop = row->findChild<QAbstractButton*>("stopButton");
    auto* armed = row->findChild<QAbstractButton*>("armedStop");
    // A first click only arms: the row model sets isArmed and the Kill capsule shows in the row.
    stop->click();
    EXPECT_TRUE(row->model().isArmed);
    EXPECT_TRUE(armed->isVisibleTo(row));
    EXPECT_EQ(armed->text(), "Kill");
    // Rescanning the ports already listed must reuse the row object and keep it armed; the second
    // click, on the capsule, disarms and stops.
    f.scan(f.store->visiblePorts()); // a scan that finds the same ports keeps the row
    EXPECT_EQ(f.row(RowId(30, 5432)), row);
    EXPECT_TRUE(row->model().isArmed);
    armed->click();
    EXPECT_FALSE(row->model().isArmed);
    EXPECT_TRUE(f.stopped());
}

TEST(PanelWork, SecondaryClickOpensThePortMenu) {
    WorkFixture f;
    PanelPortRow* row = f.row(RowId(10, 3000));
    // The event carries both the local point and its global position, which the menu uses to place
    // itself.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), row->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(row, &event);
    ASSERT_TRUE(row->openMenu());
    EXPECT_TRUE(row->openMenu()->isVisible());
    // Closes the menu so no popup outlives the test.
    EXPECT_FALSE(row->openMenu()->actions().isEmpty());
    row->openMenu()->close();
}

TEST(PanelWork, DismissClearsTheErrorAndANewOneShowsAgain) {
    WorkFixture f;
    // Setting the store's error shows the banner; dismissing clears the error and hides the
    // button, and setting the text again shows it again.
    f.store->error = "Couldn't stop node.";
    auto* dismiss = f.view->findChild<QAbstractButton*>("dismissError");
    ASSERT_TRUE(dismiss && dismiss->isVisible());
    dismiss->click();
    EXPECT_FALSE(f.store->error.get());
    EXPECT_FALSE(dismiss->isVisible());
    f.store->error = "Couldn't stop node.";
    EXPECT_TRUE(dismiss->isVisible());
}

TEST(PanelWork, ChipClickFiltersAndClosingThePanelDisarmsEverything) {
    WorkFixture f;
    f.view->setSelection(RowId(10, 3000));
    QAbstractButton* services = nullptr;
    // Several chip buttons share this name, so the Services one is picked by its visible text.
    for (auto* chip : f.view->findChildren<QAbstractButton*>("chip"))
        if (chip->isVisible() && chip->text() == "Services") services = chip;
    ASSERT_TRUE(services);
    services->click();
    EXPECT_EQ(f.view->state().filter, PortFilter::services);
    // Filtering to services drops the selection and hides or removes the node row.
    EXPECT_FALSE(f.view->state().selection);
    EXPECT_FALSE(f.row(RowId(10, 3000)) && f.row(RowId(10, 3000))->isVisible());

    auto* stopVisible = f.view->findChild<QAbstractButton*>("stopVisible");
    ASSERT_TRUE(stopVisible);
    // Arms both the stop-all button and the postgres row's stop; the panel closing must disarm
    // both.
    stopVisible->click();
    EXPECT_TRUE(f.view->state().armedStopAll);
    f.pointAt(RowId(30, 5432));
    f.row(RowId(30, 5432))->findChild<QAbstractButton*>("stopButton")->click();
    f.store->isMenuOpen = true;
    f.store->isMenuOpen = false;
    EXPECT_FALSE(f.view->state().armedStopAll);
    EXPECT_FALSE(f.row(RowId(30, 5432))->model().isArmed);
}

TEST(PanelWork, ALongNameKeepsItsStartWhileTheRowIsHoveredOrArmedAndTheWholeCapsuleStops) {
    WorkFixture f;
    const QString folder = "storefront-checkout-experiments-with-a-very-long-folder-name";
    // Three ports of one process in a long-named folder make one row carrying port tags.
    ListeningPort first = devPort(40, 18461, "python3", "/home/dev/" + folder.toStdString());
    ListeningPort second = first, third = first;
    second.port = 18462;
    third.port = 18463;
    f.scan({first, second, third});
    QApplication::processEvents();
    PanelPortRow* row = f.row(RowId(40, 18461));
    ASSERT_TRUE(row);
    const auto startsName = [&] {
        const QString shown = row->visibleTitle();
        // True when the shown title is a prefix of the folder followed by an ellipsis character,
        // so the start of the name stays visible.
        return shown.size() > 1 && shown.endsWith(QChar(0x2026)) && folder.startsWith(shown.chopped(1));
    };
    EXPECT_TRUE(startsName()) << row->visibleTitle().toStdString();
    // Unhovered, two tags show and the third port is summed up as +1; hovered, only the first tag
    // remains while the name keeps its start.
    EXPECT_EQ(row->tagTexts(), (QStringList{"18461", "18462", "+1"}));

    f.store->isMenuOpen = true; // an open panel takes hover
    f.view->commands().hoverChanged(true, RowId(40, 18461));
    EXPECT_TRUE(startsName()) << row->visibleTitle().toStdString();
    EXPECT_EQ(row->tagTexts(), QStringList{"18461"});
    row->findChild<QAbstractButton*>("stopButton")->click();
    ASSERT_TRUE(row->model().isArmed);
    EXPECT_TRUE(startsName()) << row->visibleTitle().toStdString();

    auto* capsule = row->findChild<QAbstractButton*>("armedStop");
    // Aims at five sixths of the capsule's width, inside its right third, and checks that the
    // capsule begins after the texts end; childAt confirms that the capsule itself receives the
    // click.
    const QPoint rightThird = capsule->mapTo(row, QPoint(capsule->width() * 5 / 6, capsule->height() / 2));
    EXPECT_GE(capsule->mapTo(row, QPoint(0, 0)).x(), row->placement().textsX + row->placement().textsWidth);
    QWidget* target = row->childAt(rightThird);
    ASSERT_EQ(target, capsule);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(row, rightThird));
    EXPECT_FALSE(row->model().isArmed);
    EXPECT_TRUE(f.stopped());
}

TEST(PanelWork, ARowShortOfRoomCollapsesItsTagsBeforeItsNameGoesUnderItsStart) {
    WorkFixture f;
    ListeningPort first = devPort(40, 18461, "python3", "/home/dev/storefront-checkout-experiments-long");
    ListeningPort second = first, third = first;
    second.port = 18462;
    third.port = 18463;
    f.scan({first, second, third});
    QApplication::processEvents();
    PanelPortRow* row = f.row(RowId(40, 18461));
    ASSERT_TRUE(row);
    // At 250 pixels the row keeps the name's start by folding the second tag into +2; widening it
    // to 400 brings the second tag back.
    row->resize(250, row->height());
    EXPECT_EQ(row->tagTexts(), (QStringList{"18461", "+2"}));
    EXPECT_TRUE(row->visibleTitle().startsWith("storefront-"));
    row->resize(400, row->height());
    EXPECT_EQ(row->tagTexts(), (QStringList{"18461", "18462", "+1"}));
}

// A long list builds the rows near what it shows; the rest keep their places and are built as they
// come near: by scrolling, by a scan that moves them up, or by the keys selecting one.
TEST(PanelWork, ALongListBuildsItsRowsAsTheyComeNear) {
    // Builds its own page on the stack over 300 ports instead of using the two-port fixture.
    StoreFixture f;
    f.makeStore();
    std::vector<ListeningPort> ports;
    for (int i = 0; i < 300; ++i)
        ports.push_back(devPort(100 + i, 3000 + i));
    f.scan(ports);
    PanelPage view(f.executor, f.store);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    GroupedPortList* list = view.list();
    // Counts built rows recursively; plain placeholder QWidgets are not counted.
    const auto built = [&] { return list->findChildren<PanelPortRow*>().size(); };
    // Nothing in sight is a stand-in (a plain widget holding a row's place).
    const auto shownAreBuilt = [&](const char* when) {
        // The viewport's rectangle in content coordinates: its y starts at the scroll bar's value,
        // the offset by which the scroll area moves its widget.
        const QRect shown(0, list->verticalScrollBar()->value(), list->viewport()->width(),
                          list->viewport()->height());
        int seen = 0;
        for (QWidget* child : list->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isVisible() || !child->geometry().intersects(shown)) continue;
            // A plain QWidget has exactly QWidget's meta-object, so this flags an unbuilt
            // placeholder in sight; each built row must be named after its id text.
            EXPECT_NE(child->metaObject(), &QWidget::staticMetaObject)
                << when << ": a row in sight is not built";
            if (auto* row = qobject_cast<PanelPortRow*>(child)) {
                ++seen;
                EXPECT_EQ(QString::fromStdString(row->model().id.text()), row->objectName()) << when;
            }
        }
        // Requiring more than three built rows in sight keeps the check from passing on an empty
        // view.
        EXPECT_GT(seen, 3) << when;
    };
    shownAreBuilt("at first");
    // Of 300 rows, fewer than 100 may be built at first, and fewer than 150 after scrolling to the
    // end, which must still build the last row.
    EXPECT_LT(built(), 100) << "rows far from view were built";

    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    QApplication::processEvents();
    shownAreBuilt("scrolled to the end");
    EXPECT_LT(built(), 150);
    const RowId last = ports.back().id();
    EXPECT_TRUE(qobject_cast<PanelPortRow*>(list->row(last)));

    // Keeps ports 0 to 149 and the last 20, 170 in all, so the list shrinks by 130 rows and those
    // after the gap move up.
    ports.erase(ports.begin() + 150, ports.end() - 20); // the rows in sight go; others move up
    f.scan(ports);
    QApplication::processEvents();
    shownAreBuilt("after a scan that moved rows up");
    EXPECT_LT(built(), 150);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
    QApplication::processEvents();

    // Selecting index 40 while scrolled halfway down targets a row that may not be built yet, and
    // the selection must build it.
    view.setSelection(ports[40].id());
    QApplication::processEvents();
    EXPECT_TRUE(qobject_cast<PanelPortRow*>(list->row(ports[40].id())));
    shownAreBuilt("after a scan, a scroll and a selection");
}
