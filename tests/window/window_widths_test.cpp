#include "store/port_store_test_access.h"
#include "store/store_fixture.h"
#include "store/web_previews.h"
#include "support/animations.h"
#include "support/patience.h"
#include "support/pictures.h"
#include "support/pointer_moves.h"
#include "support/port_events.h"
#include "support/temp_dir.h"
#include "ui/kit/row_text.h"
#include "ui/kit/widgets/card_frame.h"
#include "ui/kit/widgets/elided_label.h"
#include "ui/kit/widgets/health_dot.h"
#include "ui/kit/widgets/icon_button.h"
#include "ui/kit/widgets/motion_effect.h"
#include "ui/kit/widgets/overhang_layer.h"
#include "ui/kit/widgets/port_pill.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/window/activity/activity_page.h"
#include "ui/window/inspector/phone_card.h"
#include "ui/window/inspector/port_inspector.h"
#include "ui/window/overview/overview_cards.h"
#include "ui/window/overview/overview_page.h"
#include "ui/window/parts/adaptive_grid.h"
#include "ui/window/parts/empty_page.h"
#include "ui/window/parts/page_header.h"
#include "ui/window/parts/web_preview_image.h"
#include "ui/window/ports/port_row.h"
#include "ui/window/ports/ports_page.h"
#include "ui/window/ports/ports_page_model.h"
#include "ui/window/shell/all_window_parts.h"
#include "ui/window/shell/main_window.h"
#include "ui/window/stacks/new_stack_sheet.h"
#include "ui/window/stacks/stacks_page.h"

#include <QApplication>
#include <QBackingStore>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace quaymark {

namespace {

using test::devPort;

// The main window as the user has it, at its default width and at its narrowest.
struct WindowAtItsWidths : ::testing::TestWithParam<int> {
    test::StoreFixture fixture;
    std::shared_ptr<PortStore> store = fixture.makeStore();
    std::shared_ptr<MainViewModel> model = MainViewModel::create(store, false);
    std::unique_ptr<MainWindow> window;

    void SetUp() override {
        model->sitesLoader = [] { return std::vector<LocalSites::Site>{}; };
        window = std::make_unique<MainWindow>(
            store, model, windowParts(),
            [] {
                return QStringList{"Ctrl", "Alt", "P"};
            },
            [] {});
        window->resize(GetParam(), 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), test::kPatienceMs));
    }
    void TearDown() override { setReduceMotionOverride(true); }

    // Lets layouts that ask for a new layout of what holds them run to the end.
    static void settle() {
        for (int round = 0; round < 4; ++round)
            QCoreApplication::processEvents();
    }

    template <class Page> Page* show(SidebarItem item) {
        model->selection = item;
        settle();
        return qobject_cast<Page*>(window->page());
    }

    // What the window shows on screen now.
    QImage onScreen() const {
        settle();
        return dynamic_cast<const QImage*>(window->backingStore()->paintDevice())->copy();
    }

    // Whether a click at the widget's centre lands on it.
    bool takesClicks(QWidget* widget) const {
        QWidget* hit = window->childAt(widget->mapTo(window.get(), widget->rect().center()));
        return hit && (hit == widget || widget->isAncestorOf(hit));
    }

    // One such web server, scanned, that answers.
    std::vector<ListeningPort> respondingServer() {
        const auto ports = manyPorts(1);
        fixture.scan(ports);
        PortStoreTestAccess::set(store->health,
                                 {{RowId(ports[0].pid, ports[0].port), Health::responding(200)}});
        return ports;
    }

    // Web servers in project folders with long names.
    static std::vector<ListeningPort> manyPorts(int count) {
        std::vector<ListeningPort> ports;
        for (int i = 0; i < count; ++i)
            ports.push_back(
                devPort(100 + i, 3000 + i, "node",
                        "/home/dev/a-project-folder-with-a-rather-long-name-" + std::to_string(i)));
        return ports;
    }
};

INSTANTIATE_TEST_SUITE_P(DefaultAndNarrowest, WindowAtItsWidths,
                         ::testing::Values(1080, MainWindow::kMinimumWidth));

// A stack made on the page shows its card there at once and the card takes clicks, the first one
// (from the empty page) and the next (from the header) alike.
TEST_P(WindowAtItsWidths, ANewStacksCardShowsAtOnce) {
    auto* page = show<StacksPage>(SidebarItem::stacks());
    ASSERT_TRUE(page);
    test::TempDir dir;
    for (const char* name : {"shop", "blog"}) {
        SCOPED_TRACE(name);
        NewStackSheet sheet(store, dir / name, {{"npm run dev", "package.json", true}}, page);
        sheet.open();
        sheet.createButton()->click();
        QCoreApplication::processEvents();
        for (StackCard* card : page->cards()) {
            EXPECT_TRUE(card->isVisible());
            EXPECT_TRUE(takesClicks(card));
        }
    }
    EXPECT_EQ(page->cards().size(), 2u);
}

// With many servers the Overview shows twelve cards and its latest activity, and ends below them:
// it keeps no room for a grid of one column.
TEST_P(WindowAtItsWidths, TheOverviewEndsWhereItsContentEnds) {
    auto* page = show<OverviewPage>(SidebarItem::overview());
    ASSERT_TRUE(page);
    const auto ports = manyPorts(40);
    fixture.scan(ports);
    std::map<RowId, Health> health;
    std::vector<PortEvent> events;
    for (const ListeningPort& port : ports) {
        health[RowId(port.pid, port.port)] = Health::responding(200);
        PortEvent event;
        event.port = port.port;
        event.name = "python3";
        event.started = true;
        events.push_back(event);
    }
    PortStoreTestAccess::set(store->health, health);
    store->events = events;
    settle();
    ASSERT_EQ(page->runningCards().size(), 12u);
    // The lowest block that shows, and under it the page's padding.
    const QWidget* column = page->header()->parentWidget();
    int bottom = 0;
    for (const QWidget* block : column->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (block->isVisible())
            bottom = std::max(bottom, block->mapTo(page->widget(), QPoint(0, block->height())).y());
    EXPECT_LE(page->widget()->height(), std::max(page->viewport()->height(), bottom + 28));
    EXPECT_GE(page->widget()->height(), bottom);
}

// A lifted card draws through a picture of itself: what changes inside it (its count, its button)
// shows as a repaint of the whole window would draw it, with no trace of what was there before.
TEST_P(WindowAtItsWidths, ALiftedStackCardShowsWhatChangedInIt) {
    Stack shop;
    shop.name = "shop";
    shop.commands = {{"npm run dev", "/home/dev/shop"}};
    PortStoreTestAccess::set(store->stacks, {shop});
    auto* page = show<StacksPage>(SidebarItem::stacks());
    ASSERT_TRUE(page);
    StackCard* card = page->cards().at(0);
    setReduceMotionOverride(false);
    test::pointerOver(card);
    test::finishAnimations(card);
    settle();
    const auto* effect = qobject_cast<MotionEffect*>(card->graphicsEffect());
    ASSERT_TRUE(effect);
    ASSERT_GT(effect->drawnScale(), 1); // lifted: drawn through its picture

    ListeningPort running = devPort(10, 3000, "node", "/home/dev/shop");
    running.args = "npm run dev";
    fixture.scan({running});
    // The count rolls and the ring grows frame by frame, each frame on screen.
    for (const double at : {0.25, 0.5, 0.75}) {
        for (QVariantAnimation* animation : card->findChildren<QVariantAnimation*>())
            if (animation->state() == QAbstractAnimation::Running)
                animation->setCurrentTime(static_cast<int>(animation->totalDuration() * at));
        onScreen();
    }
    test::finishAnimations(card);
    EXPECT_EQ(card->runningLine(), "1 of 1 running");
    EXPECT_EQ(card->startButton()->text(), "Running");
    // Only the card and what its lift and shadow reach: the search field's caret blinks between
    // the two pictures on a busy machine.
    const QRect around =
        QRect(card->mapTo(window.get(), QPoint(0, 0)), card->size()).adjusted(-24, -24, 24, 24);
    const auto cardOnScreen = [&] {
        const QImage picture = onScreen();
        const qreal scale = picture.devicePixelRatio();
        return picture.copy(QRect(around.topLeft() * scale, around.size() * scale));
    };
    const QImage afterChange = cardOnScreen();
    card->update(); // the whole card, as moving the pointer off it would
    const QImage whole = cardOnScreen();
    EXPECT_LE(test::largestDifference(afterChange, whole), test::kSmoothing);
}

// Every row's thumbnail, chip and pills sit in the same columns, whatever its title, at rest,
// hovered, selected and armed, and every known health shows its chip at rest: the title gives way.
TEST_P(WindowAtItsWidths, RowsKeepTheirColumnsInLineAndEveryKnownHealthShowsItsChip) {
    const std::vector<std::string> folders = {"api", "shop", "storefront-checkout",
                                              "storefront-checkout-experiments-with-a-very-long-name"};
    std::vector<ListeningPort> ports;
    std::map<RowId, Health> health;
    std::map<int64_t, WebPreviews::Preview> previews;
    for (size_t i = 0; i < folders.size(); ++i) {
        ports.push_back(devPort(100 + int32_t(i), 3000 + int64_t(i), "node", "/home/dev/" + folders[i]));
        health[ports.back().id()] = Health::responding(200);
        previews[ports.back().port] = {PngImage{}, fixture.executor.clock().now()};
    }
    ports.push_back(devPort(200, 8000, "python3", "/home/dev/" + folders.back())); // no preview
    health[ports.back().id()] = Health::responding(200);
    ports.push_back(devPort(200, 8001, "python3", "/home/dev/" + folders.back())); // a "+1" pill
    fixture.scan(ports);
    PortStoreTestAccess::set(store->health, health);
    store->previews->previews = previews;
    auto* page = show<PortsPage>(SidebarItem::allPorts());
    ASSERT_TRUE(page);
    settle();

    // Where each shown piece's column is, across the list.
    struct Columns {
        std::optional<int> thumbnail, chip, pills;
    };
    const auto columns = [&](const RowId& id) {
        PortRow* row = page->rowView(id);
        Columns at;
        const auto x = [&](const QWidget* piece) -> std::optional<int> {
            if (!piece || !piece->isVisibleTo(row)) return std::nullopt;
            return piece->mapTo(page, QPoint(0, 0)).x();
        };
        at.thumbnail = x(row->findChild<WebPreviewImage*>());
        at.chip = x(row->chipView());
        const auto pills = row->findChildren<PortPill*>();
        at.pills = x(pills.isEmpty() ? nullptr : pills.front());
        return at;
    };
    const Columns first = columns(ports[0].id());
    ASSERT_TRUE(first.chip && first.pills);
    const auto inLine = [&](const RowId& id, const char* state) {
        SCOPED_TRACE(testing::Message() << id.text() << " " << state);
        const Columns at = columns(id);
        EXPECT_TRUE(at.pills);
        EXPECT_EQ(at.pills, first.pills);
        if (at.chip) {
            EXPECT_EQ(at.chip, first.chip);
        }
        if (at.thumbnail) {
            EXPECT_EQ(at.thumbnail, first.thumbnail);
        }
    };
    for (const ListeningPort& port : ports) {
        const RowId id = port.id();
        if (!page->rowView(id)) continue; // the second port of a process shares its row
        PortRow* row = page->rowView(id);
        if (health.count(id)) {
            EXPECT_TRUE(row->showsChip()) << id.text();
            EXPECT_EQ(row->chipText(), "200") << id.text();
        }
        inLine(id, "at rest");
        page->page().hovered = std::optional(id);
        test::finishAnimations(row);
        settle();
        inLine(id, "hovered");
        page->page().hovered = std::nullopt;
        page->page().selection() = std::optional(id);
        test::finishAnimations(row);
        settle();
        inLine(id, "selected");
        row->stopButton()->click();
        test::finishAnimations(row);
        settle();
        inLine(id, "armed");
        page->page().selection() = std::nullopt;
        page->page().armedKill = std::nullopt;
        test::finishAnimations(row);
        settle();
        inLine(id, "at rest again");
    }
}

// A selected, hovered or armed row gives its title all the room its actions and pieces leave, and
// keeps its port in sight.
TEST_P(WindowAtItsWidths, ARowsTitleTakesTheRoomThereIsAndItsPortStays) {
    const auto ports = manyPorts(3);
    fixture.scan(ports);
    PortStoreTestAccess::set(store->health, {{RowId(ports[0].pid, ports[0].port), Health::responding(200)}});
    // A thumbnail and a chip beside the pills, as a web server that answers has.
    store->previews->previews = std::map<int64_t, WebPreviews::Preview>{
        {ports[0].port, {PngImage{}, fixture.executor.clock().now()}}};
    auto* page = show<PortsPage>(SidebarItem::allPorts());
    ASSERT_TRUE(page);
    const RowId id(ports[0].pid, ports[0].port);
    PortRow* row = page->rowView(id);
    ASSERT_TRUE(row);
    const auto roomTaken = [&] {
        const RowLayout& place = row->placement();
        const bool whole = row->visibleTitle() == QString::fromStdString(rowText(ports[0], {}).title);
        // The texts end where the least room before the actions begins (spacing and spacer).
        return whole || place.textsX + place.textsWidth >= place.actionsX - 12 - 8 - 1;
    };
    page->page().selection() = std::optional(id);
    settle();
    EXPECT_TRUE(row->actionsShown());
    EXPECT_TRUE(roomTaken()) << row->visibleTitle().toStdString();
    EXPECT_TRUE(row->showsPills());
    row->stopButton()->click();
    test::finishAnimations(row);
    EXPECT_TRUE(roomTaken()) << row->visibleTitle().toStdString();
    EXPECT_TRUE(row->showsPills());
    page->page().selection() = std::nullopt;
    page->page().hovered = std::optional(id);
    test::finishAnimations(row);
    EXPECT_TRUE(row->showsPills());
    EXPECT_TRUE(roomTaken()) << row->visibleTitle().toStdString();
}

// The Activity page fits the width the window gives it with either grouping: a run on many ports
// shows the pills that fit and a "+N" naming the rest, and the controls, counts, times and
// durations stay whole in sight.
TEST_P(WindowAtItsWidths, TheActivityPageNeverScrollsSideways) {
    const Date now = fixture.executor.clock().now();
    std::vector<int64_t> ports;
    for (int64_t port = 9001; port < 9016; ++port)
        ports.push_back(port);
    const std::string name = "a-worker-with-a-rather-long-process-name";
    const PortEvent start = test::portEvent(name, 9000, now - std::chrono::hours(3), true, ports);
    store->events = {test::portEvent(name, 9000, now - std::chrono::minutes(35), false), start,
                     test::portEvent("python3", 8000, now - std::chrono::minutes(2), true, {8001})};
    auto* page = show<ActivityPage>(SidebarItem::activity());
    ASSERT_TRUE(page);
    auto* scroll = page->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    for (const int grouping : {0, 1}) {
        SCOPED_TRACE(grouping == 0 ? "By Process" : "By Port");
        page->picker()->setCurrentIndex(grouping);
        settle();
        QWidget* viewport = scroll->viewport();
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
        EXPECT_LE(scroll->widget()->width(), viewport->width());
        const auto whole = [&](const QWidget* widget) {
            const QRect box(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
            return box.left() >= 0 && box.right() < viewport->width() &&
                   widget->width() >= widget->sizeHint().width();
        };
        EXPECT_TRUE(whole(page->clearButton()));
        for (const auto* group : page->days().at(0)->groups())
            for (const auto* label : group->findChildren<QLabel*>())
                if (label->isVisibleTo(group) && !qobject_cast<const ElidedLabel*>(label)) {
                    EXPECT_TRUE(whole(label)) << label->text().toStdString();
                }
        SessionRow* row = page->row(start.id.uuidString());
        ASSERT_TRUE(row);
        if (grouping == 0) {
            const QStringList shown = row->leadingText().split(' ');
            ASSERT_GE(shown.size(), 2);
            EXPECT_EQ(shown.front(), "9000");
            EXPECT_EQ(shown.back(), QString("+%1").arg(16 - (shown.size() - 1)));
        }
    }
}

// Where the inspector's column is narrower than an empty page's message, the message wraps within
// the column rather than run past the window's edge.
TEST_P(WindowAtItsWidths, TheNoSelectionMessageWrapsWithinTheInspector) {
    fixture.scan(manyPorts(1));
    auto* page = show<PortsPage>(SidebarItem::allPorts());
    ASSERT_TRUE(page);
    page->page().selection() = std::nullopt;
    settle();
    ASSERT_TRUE(page->showsNoSelection());
    QLabel* message = nullptr;
    for (QLabel* label : page->inspectorColumn()->findChildren<QLabel*>())
        if (label->text() == PortsPageModel::kNoSelectionMessage && label->isVisible()) message = label;
    ASSERT_TRUE(message);
    const QRect shown(message->mapTo(window.get(), QPoint()), message->size());
    const QRect column(page->inspectorColumn()->mapTo(window.get(), QPoint()),
                       page->inspectorColumn()->size());
    EXPECT_TRUE(column.contains(shown))
        << shown.x() << "+" << shown.width() << " in " << column.x() << "+" << column.width();
    EXPECT_LE(message->width(), EmptyPage::kMessageWidth);
    EXPECT_GE(message->height(), message->heightForWidth(message->width())); // every line shows
}

// The ring of a running card's pulsing dot is drawn whole, on a layer that takes all of it, and the
// dot keeps its padding.
TEST_P(WindowAtItsWidths, ARunningCardsPulseRingIsDrawnWhole) {
    const auto ports = respondingServer();
    auto* page = show<OverviewPage>(SidebarItem::overview());
    ASSERT_TRUE(page);
    HealthDot* dot = page->runningCards().at(0)->healthDot();
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->size(), QSize(8 + 2 * 6, 8 + 2 * 6));
    const OverhangLayer* layer = dot->ringLayer();
    ASSERT_TRUE(layer);
    // The layer covers its holder, in whose coordinates the ring falls.
    const QRect ring(dot->mapTo(layer->parentWidget(), dot->ringRect().topLeft()), dot->ringRect().size());
    EXPECT_TRUE(layer->geometry().contains(ring));
}

// The phone card's title reads whole at the width the running window gives the inspector's cards,
// its scroll bar's room taken: it wraps rather than end in "…".
TEST_P(WindowAtItsWidths, ThePhoneCardsTitleReadsWholeAtTheWidthTheInspectorGivesIt) {
    const auto ports = respondingServer();
    auto* page = show<PortsPage>(SidebarItem::allPorts());
    ASSERT_TRUE(page);
    model->selectedPort = std::optional(RowId(ports[0].pid, ports[0].port));
    settle();
    ASSERT_TRUE(page->inspector());
    int width = 0;
    for (const CardFrame* card : page->inspector()->findChildren<CardFrame*>())
        if (card->isVisible()) width = std::max(width, card->width());
    ASSERT_GT(width, 0);

    PhoneCard card(ports[0], nullptr, [] { return std::optional<std::string>("192.168.1.20"); });
    QSignalSpy loaded(&card, &PhoneCard::loaded);
    ASSERT_TRUE(loaded.wait(5000));
    card.resize(width,
                card.heightForWidth(width) > 0 ? card.heightForWidth(width) : card.sizeHint().height());
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card, test::kPatienceMs));
    settle();
    const QLabel* title = nullptr;
    for (const QLabel* label : card.findChildren<QLabel*>())
        if (label->text() == kPhoneCardTitle) title = label;
    ASSERT_TRUE(title) << width;
    EXPECT_FALSE(qobject_cast<const ElidedLabel*>(title) &&
                 static_cast<const ElidedLabel*>(title)->shownText() != kPhoneCardTitle)
        << "cut at " << width;
    EXPECT_LE(title->heightForWidth(title->width()), title->height()) << "cut at " << width;
}

// A web server's address on a five-digit port reads whole in the details card at the width the
// inspector has, its scroll bar out and in.
TEST_P(WindowAtItsWidths, AFiveDigitPortsAddressReadsWhole) {
    ListeningPort server = devPort(100, 48104, "node", "/home/dev/shop");
    fixture.scan({server});
    PortStoreTestAccess::set(store->health, {{RowId(100, 48104), Health::responding(200)}});
    auto* page = show<PortsPage>(SidebarItem::allPorts());
    ASSERT_TRUE(page);
    model->selectedPort = std::optional(RowId(100, 48104));
    settle();
    ASSERT_TRUE(page->inspector());
    const ElidedLabel* address = nullptr;
    for (const ElidedLabel* label : page->inspector()->findChildren<ElidedLabel*>())
        if (label->text() == "http://localhost:48104") address = label;
    ASSERT_TRUE(address);
    EXPECT_EQ(address->shownText(), address->text()) << "cut at " << address->width();
}

} // namespace

} // namespace quaymark
