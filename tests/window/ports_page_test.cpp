#include "store/port_store_test_access.h"
#include "store/store_fixture.h"
#include "store/stored_keys.h"
#include "store/web_previews.h"
#include "support/animations.h"
#include "support/patience.h"
#include "support/pointer_moves.h"
#include "ui/kit/widgets/icon_button.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/window/inspector/inspector_actions.h"
#include "ui/window/inspector/logs_block.h"
#include "ui/window/inspector/port_inspector.h"
#include "ui/window/ports/leaving_row.h"
#include "ui/window/ports/port_row.h"
#include "ui/window/ports/ports_page.h"
#include "ui/window/ports/slide_box.h"
#include "ui/window/shell/main_window.h"
#include "window/ports_page_fixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace quaymark {

namespace {

using test::devPort;

using test::finishAnimations;

using PortsPageView = test::PortsPageFixture;

TEST_F(PortsPageView, ScansKeepRowWidgetsAndTheirStateAndMoveARowThatTurnedWeb) {
    PortsPage view(model);
    view.resize(900, 600);
    view.show();
    PortRow* webRow = view.rowView(RowId(10, 3000));
    PortRow* dbRow = view.rowView(RowId(20, 5432));
    ASSERT_TRUE(webRow && dbRow);
    EXPECT_EQ(view.sectionCount(PortGroup::web), 1);
    EXPECT_EQ(view.sectionCount(PortGroup::services), 1);
    view.page().hovered = std::optional(RowId(10, 3000));
    view.page().kill(db);
    EXPECT_TRUE(webRow->actionsShown());
    EXPECT_TRUE(dbRow->actionsShown());
    EXPECT_TRUE(view.showsNoSelection());

    // The database answers HTTP now and a new server starts.
    PortStoreTestAccess::set(store->health, {{db.id(), Health::responding(200)}});
    fixture.scan({web, db, devPort(30, 4000)});
    EXPECT_EQ(view.rowView(RowId(10, 3000)), webRow);
    EXPECT_EQ(view.rowView(RowId(20, 5432)), dbRow);
    EXPECT_TRUE(dbRow->entry().isWeb);
    EXPECT_EQ(dbRow->chipText(), "200");
    EXPECT_EQ(webRow->chipText(), "");
    EXPECT_EQ(view.sectionCount(PortGroup::web), 3);
    EXPECT_EQ(view.sectionCount(PortGroup::services), -1);
    EXPECT_EQ(view.rowsBuilt(), 3);
    EXPECT_EQ(view.page().hovered.get(), RowId(10, 3000));
    EXPECT_EQ(view.page().armedKill.get(), RowId(20, 5432));
    EXPECT_TRUE(dbRow->actionsShown());

    model->selectedPort = std::optional(RowId(30, 4000));
    EXPECT_FALSE(view.showsNoSelection());
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.selectionHighlight()->isVisible());
    EXPECT_EQ(view.selectionHighlight()->geometry(), view.rowView(RowId(30, 4000))->geometry());
    fixture.scan({web, db});
    EXPECT_EQ(view.rowView(RowId(30, 4000)), nullptr);
    EXPECT_TRUE(view.showsNoSelection());
    EXPECT_FALSE(view.selectionHighlight()->isVisible());
    EXPECT_EQ(model->selectedPort.get(), RowId(30, 4000)); // kept for a return
    fixture.scan({web, db, devPort(30, 4000)});
    EXPECT_FALSE(view.showsNoSelection());
    EXPECT_TRUE(view.rowView(RowId(30, 4000))->look().selected);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.selectionHighlight()->geometry(), view.rowView(RowId(30, 4000))->geometry());

    // One row going where another came: the new one takes its place in the list.
    fixture.scan({web, db, devPort(31, 4000)});
    QCoreApplication::processEvents();
    PortRow* replacement = view.rowView(RowId(31, 4000));
    ASSERT_TRUE(replacement);
    EXPECT_TRUE(replacement->isVisible());
    EXPECT_GT(replacement->y(), view.rowView(RowId(10, 3000))->y());
}

TEST_F(PortsPageView, KeysMoveTheSelectionOnlyWithFocusAndAnEmptyListShowsTheEmptyPage) {
    PortsPage view(model);
    view.show();
    view.setFocus();
    view.page().listFocused = true;
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(model->selectedPort.get(), RowId(10, 3000));
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(model->selectedPort.get(), RowId(20, 5432));
    view.page().listFocused = false;
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_EQ(model->selectedPort.get(), RowId(20, 5432));

    EXPECT_FALSE(view.showsEmptyPage());
    fixture.scan({});
    EXPECT_TRUE(view.showsEmptyPage());
}

// A click on blank space in the inspector takes the focus from the list: the list's keys then do
// nothing while the user reads the inspector.
TEST_F(PortsPageView, AClickOnBlankSpaceInTheInspectorLeavesTheListsKeysAlone) {
    PortsPage view(model);
    view.resize(900, 600);
    view.show();
    QApplication::setActiveWindow(&view);
    view.setFocus();
    model->selectedPort = std::optional(RowId(10, 3000));
    ASSERT_TRUE(view.page().listFocused.get());
    PortInspector* inspector = view.inspector();
    ASSERT_TRUE(inspector);
    QWidget* content = inspector->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly)->widget();
    const QPoint blank(4, 40); // in the column's padding
    ASSERT_EQ(content->childAt(blank), nullptr);
    QTest::mouseClick(content, Qt::LeftButton, {}, blank);
    EXPECT_FALSE(view.page().listFocused.get());
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused);
    QWidget* column = inspector->parentWidget(); // the inspector's column holds the focus
    EXPECT_TRUE(focused == column || column->isAncestorOf(focused));
    QTest::keyClick(focused, Qt::Key_Down);
    QTest::keyClick(focused, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(model->selectedPort.get(), RowId(10, 3000));
    EXPECT_EQ(view.page().armedKill.get(), std::nullopt);

    // Back in the list, the keys act again.
    QTest::mouseClick(view.rowView(RowId(20, 5432)), Qt::LeftButton);
    EXPECT_TRUE(view.page().listFocused.get());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(model->selectedPort.get(), RowId(10, 3000));
}

TEST_F(PortsPageView, RowsShowTheirDotChipBadgesThumbnailAndPillsOnlyWhereTheyBelong) {
    PortStoreTestAccess::set(store->health, {{RowId(10, 3000), Health::responding(200)},
                                             {RowId(20, 5432), Health::responding(200)}});
    store->toggleWatch(web);
    store->previews->previews =
        std::map<int64_t, WebPreviews::Preview>{{3000, {PngImage{}, fixture.executor.clock().now()}},
                                                {5432, {PngImage{}, fixture.executor.clock().now()}}};
    ListeningPort second = web;
    second.port = 3001;
    fixture.scan({web, second, db});
    PortsPage view(model);
    view.resize(900, 600);
    view.show();
    PortRow* webRow = view.rowView(RowId(10, 3000));
    PortRow* dbRow = view.rowView(RowId(20, 5432));
    ASSERT_TRUE(webRow && dbRow);
    EXPECT_TRUE(dbRow->entry().isWeb); // it answers HTTP
    ListeningPort other = devPort(30, 7000, "java", "/home/dev/svc");
    fixture.scan({web, second, other});
    PortRow* otherRow = view.rowView(RowId(30, 7000));
    ASSERT_TRUE(otherRow);

    EXPECT_TRUE(webRow->showsDot());
    EXPECT_EQ(webRow->chipText(), "200");
    EXPECT_TRUE(webRow->showsThumbnail());
    EXPECT_EQ(webRow->badgeSymbols(), QStringList{"bell.fill"});
    EXPECT_EQ(webRow->pillTexts(), (QStringList{"3000", "+1"}));
    EXPECT_EQ(webRow->morePillHelp(), "3000, 3001");
    EXPECT_FALSE(otherRow->showsDot());
    EXPECT_EQ(otherRow->chipText(), "");
    EXPECT_FALSE(otherRow->showsThumbnail());
    EXPECT_TRUE(otherRow->badgeSymbols().isEmpty());
    EXPECT_EQ(otherRow->pillTexts(), QStringList{"7000"});

    EXPECT_FALSE(webRow->subtitleText().contains("up "));

    // The setting switched off hides the thumbnail at the next change, and the uptime moves on.
    web.startedAt = fixture.executor.clock().now() - std::chrono::minutes(5);
    fixture.defaults.set(StoredKeys::kShowWebPreviews, false);
    fixture.scan({web, second});
    EXPECT_FALSE(webRow->showsThumbnail());
    EXPECT_TRUE(webRow->subtitleText().endsWith("up 5m")) << webRow->subtitleText().toStdString();
    fixture.executor.advance(std::chrono::minutes(2));
    fixture.scan({web, second}); // an idle server: the scan finds the very same records
    EXPECT_TRUE(webRow->subtitleText().endsWith("up 7m")) << webRow->subtitleText().toStdString();
}

TEST_F(PortsPageView, HoverCopyAndTheTwoPressStopOnARow) {
    PortsPage view(model);
    view.resize(900, 600);
    view.show();
    PortRow* webRow = view.rowView(RowId(10, 3000));
    PortRow* dbRow = view.rowView(RowId(20, 5432));
    EXPECT_FALSE(webRow->actionsShown());
    test::pointerOver(webRow);
    test::pointerOver(dbRow);
    EXPECT_EQ(view.page().hovered.get(), RowId(20, 5432));
    EXPECT_TRUE(dbRow->actionsShown());
    EXPECT_TRUE(dbRow->openButton()->isHidden());
    EXPECT_EQ(dbRow->copyButton()->accessibleName(), "Copy Address (localhost:5432)");

    dbRow->copyButton()->click();
    EXPECT_EQ(dbRow->copyButton()->accessibleName(), "Copied");
    EXPECT_EQ(dbRow->copyButton()->symbolName(), "checkmark");
    dbRow->stopButton()->click();
    EXPECT_TRUE(dbRow->stopButton()->isHidden());
    EXPECT_FALSE(dbRow->armedButton()->isHidden());
    EXPECT_EQ(dbRow->armedButton()->text(), "Kill");
    test::pointerOut(dbRow);
    EXPECT_FALSE(dbRow->look().hovered);
    EXPECT_TRUE(dbRow->actionsShown()); // armed keeps them

    // Screen readers see a selectable item whose default action selects it.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(webRow);
    ASSERT_TRUE(accessible);
    EXPECT_FALSE(accessible->state().selected);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(model->selectedPort.get(), RowId(10, 3000));
    EXPECT_TRUE(accessible->state().selected);

    // The context menu holds the port's menu items, a database's address among them.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), dbRow->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(dbRow, &menuEvent);
    auto* menu = dbRow->findChild<QMenu*>("portMenu");
    ASSERT_TRUE(menu);
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << action->text();
    EXPECT_TRUE(titles.contains("Copy Address")) << titles.join(", ").toStdString();
    EXPECT_FALSE(titles.contains("Open in Browser"));
    menu->close();

    // A double click on a row outside the web section only selects it.
    QTest::mouseDClick(dbRow, Qt::LeftButton);
    EXPECT_EQ(model->selectedPort.get(), RowId(20, 5432));
    EXPECT_EQ(view.page().armedKill.get(), std::nullopt);
}

TEST_F(PortsPageView, HoverActionsSlideInFromTheTrailingEdgeAndTheArmedCapsuleGrowsInAndShrinksAway) {
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduced" : "animated");
        setReduceMotionOverride(reduce);
        PortsPage view(model);
        view.resize(900, 600);
        view.show();
        PortRow* row = view.rowView(RowId(20, 5432));
        EXPECT_FALSE(row->actionsShown());

        view.page().hovered = std::optional(RowId(20, 5432));
        auto* actions = row->findChild<SlideBox*>("rowActions");
        auto* capsule = row->findChild<ArmedCapsule*>("armedStop");
        ASSERT_TRUE(actions && capsule);
        EXPECT_TRUE(row->actionsShown());
        EXPECT_EQ(actions->offset() > 0, !reduce);
        EXPECT_EQ(actions->graphicsEffect() != nullptr, !reduce);
        finishAnimations(row);
        // The strip's width follows the capsule's spring from the stop button's width to its own.
        const int unarmed = actions->width();
        const int armed = unarmed - row->stopButton()->sizeHint().width() + capsule->sizeHint().width();
        row->stopButton()->click();
        EXPECT_EQ(capsule->presence() < 1, !reduce);
        EXPECT_EQ(actions->width(), reduce ? armed : unarmed);
        finishAnimations(row);
        EXPECT_DOUBLE_EQ(actions->offset(), 0);
        EXPECT_EQ(actions->graphicsEffect(), nullptr);
        EXPECT_DOUBLE_EQ(capsule->presence(), 1);
        EXPECT_EQ(actions->width(), armed);
        EXPECT_EQ(capsule->width(), capsule->sizeHint().width());

        // Disarmed and no longer hovered, the capsule and the actions go back the way they came.
        view.page().armedKill = std::nullopt;
        EXPECT_EQ(capsule->isHidden(), reduce);
        EXPECT_EQ(row->stopButton()->isHidden(), !reduce);
        view.page().hovered = std::nullopt;
        EXPECT_EQ(row->actionsShown(), !reduce); // still leaving
        finishAnimations(row);
        EXPECT_FALSE(row->actionsShown());
        EXPECT_DOUBLE_EQ(actions->offset(), 0);
        EXPECT_TRUE(capsule->isHidden());
        EXPECT_FALSE(row->stopButton()->isHidden());
        EXPECT_DOUBLE_EQ(capsule->presence(), 1);
    }
    setReduceMotionOverride(true);
}

// Whether a row's title, as drawn, is the start of the name: whole, or cut with "…".
bool showsStartOf(const QString& shown, const QString& name) {
    if (shown.isEmpty() || shown == QStringLiteral("\u2026")) return false;
    return shown == name || (shown.endsWith(QChar(0x2026)) && name.startsWith(shown.chopped(1)));
}

TEST_F(PortsPageView, ALongNameStaysReadableWhileItsRowIsHoveredOrArmedAndTheWholeCapsuleStops) {
    const QString name = "storefront-checkout-experiments-with-a-very-long-folder-name";
    ASSERT_EQ(name.size(), 60);
    ListeningPort server = devPort(10, 3000, "python3", "/home/dev/" + name.toStdString());
    ListeningPort second = server;
    second.port = 3001;
    PortStoreTestAccess::set(store->health, {{RowId(10, 3000), Health::responding(200)}});
    store->previews->previews =
        std::map<int64_t, WebPreviews::Preview>{{3000, {PngImage{}, fixture.executor.clock().now()}}};
    fixture.scan({server, second, db});
    // From the page of the narrowest window (900 less the sidebar) to a wide one.
    for (const int width : {670, 800, 1080}) {
        SCOPED_TRACE(width);
        PortsPage view(model); // the inspector column open
        view.resize(width, 600);
        view.show();
        QCoreApplication::processEvents();
        PortRow* row = view.rowView(RowId(10, 3000));
        ASSERT_TRUE(row);
        EXPECT_TRUE(showsStartOf(row->visibleTitle(), name)) << row->visibleTitle().toStdString();
        EXPECT_TRUE(row->showsPills());

        view.page().hovered = std::optional(RowId(10, 3000));
        finishAnimations(row);
        EXPECT_TRUE(showsStartOf(row->visibleTitle(), name)) << row->visibleTitle().toStdString();
        EXPECT_TRUE(row->showsPills());
        row->stopButton()->click();
        finishAnimations(row);
        EXPECT_EQ(view.page().armedKill.get(), RowId(10, 3000));
        EXPECT_TRUE(showsStartOf(row->visibleTitle(), name)) << row->visibleTitle().toStdString();
        EXPECT_TRUE(row->showsPills()); // the port stays in sight

        // The capsule lies whole inside the row, clear of the texts, and takes a click anywhere on
        // it: its right third stops rather than selects the row or arms again.
        QAbstractButton* capsule = row->armedButton();
        const QRect inRow(capsule->mapTo(row, QPoint(0, 0)), capsule->size());
        EXPECT_TRUE(row->rect().contains(inRow));
        EXPECT_GE(inRow.left(), row->placement().textsX + row->placement().textsWidth);
        const QPoint rightThird =
            capsule->mapTo(&view, QPoint(capsule->width() * 5 / 6, capsule->height() / 2));
        QWidget* target = view.childAt(rightThird);
        EXPECT_EQ(target, capsule);
        ASSERT_TRUE(target);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&view, rightThird));
        EXPECT_EQ(view.page().armedKill.get(), std::nullopt);
        fixture.executor.settle();
        EXPECT_TRUE(store->error.get().has_value()); // asked to stop; refused without a start time
        store->error = std::nullopt;
        view.page().hovered = std::nullopt;
    }
}

TEST_F(PortsPageView, ANewRowMovesInFromItsTopEdgeWhileItFadesInAndAtOnceUnderReduceMotion) {
    PortsPage view(model);
    view.resize(900, 600);
    view.show();
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        setReduceMotionOverride(reduce);
        const ListeningPort fresh = devPort(reduce ? 41 : 40, reduce ? 4001 : 4000);
        fixture.scan({web, db, fresh});
        PortRow* row = view.rowView(fresh.id());
        ASSERT_TRUE(row);
        const int rowTop = row->y();
        const auto titleTop = [row] {
            return row->findChild<QWidget*>("rowTitle")->mapTo(row, QPoint()).y();
        };
        const int startTop = titleTop();
        // Faded by a veil of the list's colour over it, which clears; never by an effect.
        const auto veiled = [row] {
            const QWidget* veil = row->findChild<QWidget*>("entranceVeil");
            return veil && veil->isVisible() && veil->geometry() == row->rect();
        };
        EXPECT_EQ(row->entranceOffset() < 0, !reduce);
        EXPECT_EQ(veiled(), !reduce);
        EXPECT_EQ(row->graphicsEffect(), nullptr);
        finishAnimations(row);
        EXPECT_EQ(row->entranceOffset(), 0);
        EXPECT_EQ(titleTop() > startTop, !reduce);
        EXPECT_FALSE(veiled());
        EXPECT_EQ(row->y(), rowTop); // the row's place in the list never moved
    }
    setReduceMotionOverride(true);
}

TEST_F(PortsPageView, AStoppedRowLeavesAsAPictureThatTakesNoClicksAndClosesItsPlace) {
    setReduceMotionOverride(false);
    const ListeningPort other = devPort(30, 4000);
    fixture.scan({web, other, db});
    PortsPage view(model);
    view.resize(900, 600);
    view.show();
    const int dbTop = view.rowView(RowId(20, 5432))->y();
    const QRect place = view.rowView(RowId(30, 4000))->geometry();
    const QImage drawn = view.rowView(RowId(30, 4000))->grab().toImage();
    fixture.scan({web, db});

    // The row is gone at once (hidden, and deleted once the event loop is back); only its
    // picture is left where it was.
    EXPECT_EQ(view.rowView(RowId(30, 4000)), nullptr);
    for (const PortRow* row : view.findChildren<PortRow*>())
        EXPECT_TRUE(row->entry().id() != RowId(30, 4000) || row->isHidden());
    auto* leaving = view.findChild<LeavingRow*>("leavingRow");
    ASSERT_TRUE(leaving);
    EXPECT_EQ(leaving->height(), view.rowView(RowId(10, 3000))->height());
    // Its picture is the row as it was drawn, where it was.
    QCoreApplication::processEvents();
    EXPECT_EQ(leaving->geometry(), place);
    EXPECT_EQ(leaving->grab().toImage(), drawn);
    QWidget* list = leaving->parentWidget();
    QCoreApplication::processEvents();
    EXPECT_NE(list->childAt(leaving->geometry().center()), leaving); // clicks pass through

    // A scan while it leaves keeps it in its place.
    fixture.scan({web, db});
    EXPECT_EQ(view.findChild<LeavingRow*>("leavingRow"), leaving);

    // At its end the place is closed and the picture is gone.
    QVariantAnimation* exit = leaving->animation();
    exit->setCurrentTime(exit->totalDuration());
    EXPECT_DOUBLE_EQ(leaving->progress(), 1.0);
    EXPECT_EQ(leaving->height(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view.findChild<LeavingRow*>("leavingRow"), nullptr);
    QCoreApplication::processEvents();
    EXPECT_LT(view.rowView(RowId(20, 5432))->y(), dbTop);

    // With Reduce Motion a row goes at once.
    setReduceMotionOverride(true);
    fixture.scan({web});
    EXPECT_EQ(view.rowView(RowId(20, 5432)), nullptr);
    EXPECT_EQ(view.findChild<LeavingRow*>("leavingRow"), nullptr);
}

TEST_F(PortsPageView, SectionHeadersCountRowsAndStayPinnedWhileTheirSectionScrolls) {
    std::vector<ListeningPort> many;
    for (int i = 0; i < 20; ++i)
        many.push_back(devPort(100 + i, 3000 + i));
    for (int i = 0; i < 20; ++i)
        many.push_back(devPort(300 + i, 5432 + i, "postgres"));
    fixture.scan(many);
    PortsPage view(model);
    view.resize(900, 400);
    view.show();
    SectionHeader* webHeader = view.sectionHeader(PortGroup::web);
    SectionHeader* servicesHeader = view.sectionHeader(PortGroup::services);
    ASSERT_TRUE(webHeader && servicesHeader);
    EXPECT_EQ(webHeader->symbolName(), "globe");
    EXPECT_EQ(webHeader->title(), "WEB");
    EXPECT_EQ(servicesHeader->symbolName(), "cylinder");
    EXPECT_EQ(servicesHeader->title(), "DATABASES & SERVICES");
    EXPECT_EQ(view.sectionCount(PortGroup::web), 20);

    QScrollBar* bar = view.scrollArea()->verticalScrollBar();
    const int place = servicesHeader->y();
    const int height = webHeader->height();
    ASSERT_GT(bar->maximum(), place + 100);
    bar->setValue(300);
    EXPECT_EQ(webHeader->y(), 300); // pinned at the top
    EXPECT_EQ(servicesHeader->y(), place);
    bar->setValue(place - height / 2);
    EXPECT_EQ(webHeader->y(), place - height); // pushed up by the next section
    bar->setValue(place + 100);
    EXPECT_EQ(servicesHeader->y(), place + 100);
    // Selecting a row far up brings it in under the pinned header.
    model->selectedPort = std::optional(RowId(102, 3002));
    EXPECT_EQ(bar->value(), view.rowView(RowId(102, 3002))->y() - height);
    model->selectedPort = std::optional(RowId(103, 3003)); // in view: no scrolling
    bar->setValue(place + 100);
    model->selectedPort = std::optional(RowId(102, 3002)); // the same place as before
    EXPECT_EQ(bar->value(), view.rowView(RowId(102, 3002))->y() - height);
    bar->setValue(place + 100);
    // A scan that adds a row keeps where the list is scrolled to.
    many.push_back(devPort(400, 6000, "postgres"));
    fixture.scan(many);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), place + 100);
    EXPECT_EQ(servicesHeader->y(), place + 100);
    EXPECT_EQ(view.sectionCount(PortGroup::services), 21);

    many.resize(20);
    fixture.scan(many);
    EXPECT_EQ(view.sectionCount(PortGroup::services), -1);
    many.push_back(devPort(200, 4500));
    fixture.scan(many);
    EXPECT_EQ(view.sectionCount(PortGroup::web), 21);
}

TEST_F(PortsPageView, RowsOutOfViewCatchUpWithTheStoreOnlyAsTheyComeIntoView) {
    setReduceMotionOverride(false);
    std::vector<ListeningPort> many;
    for (int i = 0; i < 60; ++i)
        many.push_back(devPort(100 + i, 3000 + i));
    fixture.scan(many);
    PortsPage view(model);
    view.resize(900, 400);
    view.show();
    const auto seen = [&view](const PortRow* row) {
        const QScrollArea* scroll = view.scrollArea();
        const int top = scroll->verticalScrollBar()->value();
        return row->geometry().bottom() >= top && row->y() < top + scroll->viewport()->height();
    };
    PortRow* near = view.rowView(RowId(101, 3001));
    PortRow* far = view.rowView(RowId(159, 3059));
    ASSERT_TRUE(near && far && seen(near) && !seen(far));

    // A health change reaches the rows in view at once; one far below follows when it is
    // scrolled to, before it is drawn.
    PortStoreTestAccess::set(store->health, {{RowId(101, 3001), Health::responding(200)},
                                             {RowId(159, 3059), Health::responding(200)}});
    EXPECT_TRUE(near->showsDot());
    EXPECT_FALSE(far->showsDot());
    QScrollBar* bar = view.scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    EXPECT_TRUE(seen(far));
    EXPECT_TRUE(far->showsDot());
    EXPECT_EQ(far->chipText(), "200");

    // A new row fades in where it is seen; one far above just shows.
    many.insert(many.begin(), devPort(90, 2990));
    many.push_back(devPort(190, 3990));
    fixture.scan(many);
    PortRow* above = view.rowView(RowId(90, 2990));
    PortRow* below = view.rowView(RowId(190, 3990));
    ASSERT_TRUE(above && below);
    EXPECT_FALSE(seen(above));
    EXPECT_EQ(above->findChild<QWidget*>("entranceVeil"), nullptr);
    EXPECT_TRUE(seen(below));
    EXPECT_NE(below->findChild<QWidget*>("entranceVeil"), nullptr);
    finishAnimations(&view);
    setReduceMotionOverride(true);
}

// A long list builds only the rows near what it shows: the others hold their places until they
// scroll near, and are built then with the state they have. The selection's highlight sits at its
// row's place either way.
TEST_F(PortsPageView, ALongListBuildsOnlyTheRowsNearWhatItShows) {
    std::vector<ListeningPort> many;
    for (int i = 0; i < 300; ++i)
        many.push_back(devPort(100 + i, 3000 + i));
    fixture.scan(many);
    const RowId last(399, 3299);
    model->selectedPort = last;
    PortsPage view(model);
    view.page().showInspector = false;
    view.resize(900, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, test::kPatienceMs));
    QApplication::processEvents();
    // Three screens of about six rows each, not 300.
    EXPECT_LT(view.rowsBuilt(), 40);
    const int builtAtTop = view.rowsBuilt();
    QWidget* highlight = view.selectionHighlight();
    EXPECT_TRUE(highlight->isVisibleTo(&view));

    QScrollBar* bar = view.scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    EXPECT_GT(view.rowsBuilt(), builtAtTop);
    EXPECT_LT(view.rowsBuilt(), 80);
    PortRow* row = view.rowView(last);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->look().selected);
    EXPECT_TRUE(row->actionsShown());
    EXPECT_EQ(highlight->geometry(), row->geometry());
    EXPECT_EQ(row->pillTexts(), QStringList{"3299"});
}

TEST_F(PortsPageView, AfterARestartFromTheInspectorTheSelectionFollowsThePortToItsNewProcess) {
    web.args = "npm run dev"; // restartable
    fixture.scan({web, db});
    model->selectedPort = web.id();
    PortsPage view(model);
    view.resize(1080, 700);
    view.show();
    // A replaced inspector stays hidden until its deferred deletion.
    const auto inspector = [&view]() -> PortInspector* {
        for (auto* shown : view.findChildren<PortInspector*>())
            if (!shown->isHidden()) return shown;
        return nullptr;
    };
    ASSERT_TRUE(inspector());
    // The store's part of a restart is its own; here it refuses a port without a start time.
    QTest::mouseClick(inspector()->actions()->restartButton(), Qt::LeftButton);
    fixture.scan({db});
    EXPECT_TRUE(view.showsNoSelection());
    ListeningPort restarted = web;
    restarted.pid = 11;
    fixture.scan({restarted, db});
    QCoreApplication::processEvents(); // a widget added to a shown layout shows on a later turn
    EXPECT_EQ(model->selectedPort.get(), RowId(11, 3000));
    ASSERT_TRUE(inspector());
    EXPECT_EQ(inspector()->id(), RowId(11, 3000));

    // The logs block's restart is the inspector's too.
    auto* logs = inspector()->findChild<LogsBlock*>();
    ASSERT_TRUE(logs);
    logs->model().restart();
    ListeningPort again = web;
    again.pid = 12;
    fixture.scan({again, db});
    EXPECT_EQ(model->selectedPort.get(), RowId(12, 3000));
}

TEST_F(PortsPageView, TheInspectorToolbarItemComesWithAPortsPageAndTogglesItsColumn) {
    WindowParts parts;
    addPortsPage(parts);
    model->sitesLoader = [] { return std::vector<LocalSites::Site>{}; };
    model->navigate(SidebarItem::group(PortGroup::web));
    MainWindow window(
        store, model, parts,
        [] {
            return QStringList{"Ctrl", "Alt", "P"};
        },
        [] {});
    window.resize(1080, 700);
    window.show();
    const auto toolbarToggle = [&window]() -> QAction* {
        for (QAction* action : window.toolbar()->actions())
            if (action->text() == "Inspector") return action;
        return nullptr;
    };
    auto* view = qobject_cast<PortsPage*>(window.page());
    ASSERT_TRUE(view);
    QAction* toggle = view->inspectorToggle();
    ASSERT_EQ(toolbarToggle(), toggle);
    EXPECT_EQ(window.toolbar()->actions().back(), toggle); // at the trailing end
    EXPECT_EQ(toggle->property("symbolName").toString(), "sidebar.right");
    EXPECT_EQ(toggle->toolTip(), "Hide inspector");
    EXPECT_TRUE(view->inspectorColumn()->isVisible());

    auto* button = qobject_cast<QToolButton*>(window.toolbar()->widgetForAction(toggle));
    ASSERT_TRUE(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(view->inspectorColumn()->isVisible());
    EXPECT_EQ(toggle->toolTip(), "Show inspector");

    // Another section page keeps the page and its hidden column; a search that empties it leaves
    // the button working.
    model->navigate(SidebarItem::group(PortGroup::services));
    model->query = "zzz";
    ASSERT_EQ(window.page(), view);
    EXPECT_TRUE(view->showsEmptyPage());
    EXPECT_FALSE(view->inspectorColumn()->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(view->inspectorColumn()->isVisible());
    EXPECT_TRUE(view->showsNoSelection());
    toggle->trigger();

    // Another kind of page takes the item away; a new ports page brings a fresh one, shown.
    model->query = "";
    model->navigate(SidebarItem::overview());
    EXPECT_EQ(toolbarToggle(), nullptr);
    model->navigate(SidebarItem::watched());
    QCoreApplication::processEvents(); // the layout shows a new page on the next turn
    view = qobject_cast<PortsPage*>(window.page());
    ASSERT_TRUE(view);
    EXPECT_EQ(toolbarToggle(), view->inspectorToggle());
    EXPECT_TRUE(view->inspectorColumn()->isVisible());
    EXPECT_EQ(view->inspectorToggle()->toolTip(), "Hide inspector");
}

} // namespace
} // namespace quaymark
