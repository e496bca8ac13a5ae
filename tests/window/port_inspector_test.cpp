/*
 * Exercises PortInspector against a ServicesFixture whose executor runs the store's work on a
 * controlled clock. State is pushed into the store through PortStoreTestAccess::set, and each
 * assertion reads back what the inspector or its child widgets show: blocks, status and detail
 * texts, buttons, the notify switch, the share card and the preview's geometry. after() advances
 * the fixture clock and then settles the executor, which is how uptime changes and timed copy
 * feedback are reached. The last test moves to PortsPage and checks that it keeps one inspector
 * per selected row id and swaps it when the id changes.
 */
#include "store/port_store_test_access.h"
#include "support/patience.h"
#include "support/pointer_moves.h"
#include "support/row_entry.h"
#include "support/services_fixture.h"
#include "ui/kit/spring_curve.h"
#include "ui/kit/widgets/elided_label.h"
#include "ui/kit/widgets/icon_button.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/kit/widgets/switch_toggle.h"
#include "ui/window/inspector/inspector_actions.h"
#include "ui/window/inspector/port_inspector.h"
#include "ui/window/inspector/web_preview_card.h"
#include "ui/window/parts/web_preview_image.h"
#include "ui/window/ports/ports_page.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <gtest/gtest.h>

#include <csignal>

namespace quaymark {

namespace {

using test::rowEntry;

using namespace std::chrono_literals;
using B = InspectorBlock;

// Each test gets a fresh fixture, a store made from it, and a running web process with pid 100 on
// port 3000; members initialise in declaration order, so f must stay first.
struct PortInspectorView : ::testing::Test {
    test::ServicesFixture f;
    std::shared_ptr<PortStore> store = f.makeStore();
    ListeningPort web = f.runningPort(100, 3000);

    // Moves the clock forward, then settles so that any work due by then has run before the test
    // reads the inspector.
    void after(std::chrono::milliseconds step) {
        f.executor.advance(step);
        f.executor.settle();
    }
};

TEST_F(PortInspectorView, ShowsTheBlocksTextsAndStatusOfTheEntry) {
    // Health and response time are set before construction, so the first status line already shows
    // them.
    PortStoreTestAccess::set(store->health, {{web.id(), Health::responding(200)}});
    PortStoreTestAccess::set(store->responseTimes, {{web.id(), 42}});
    PortInspector inspector(store, rowEntry(web, true));
    // rowEntry gets true here; the non-web test below, which passes false, gets no share card and
    // hidden open and restart buttons.
    EXPECT_EQ(inspector.shownBlocks(),
              (std::vector<B>{B::header, B::webPreview, B::actions, B::details, B::logs, B::command,
                              B::folder, B::notify, B::healthCheck, B::share, B::stop}));
    EXPECT_EQ(inspector.statusTexts(),
              (QStringList{QString::fromStdString(Health::responding(200).label()), "42 ms", "up 1m"}));
    ASSERT_GE(inspector.detailTexts().size(), 4u);
    // Index 1 of the detail pairs is the address row.
    EXPECT_EQ(inspector.detailTexts()[1], (std::pair<QString, QString>{"Address", "http://localhost:3000"}));
    EXPECT_FALSE(inspector.actions()->openButton()->isHidden());
    EXPECT_FALSE(inspector.actions()->restartButton()->isHidden());
    EXPECT_EQ(inspector.actions()->copyButton()->text(), "Copy URL");

    // A later answer is read again; the uptime moves with the clock.
    after(1h);
    PortStoreTestAccess::set(store->health, {{web.id(), Health::noResponse()}});
    EXPECT_EQ(inspector.statusTexts(),
              (QStringList{QString::fromStdString(Health::noResponse().label()), "42 ms", "up 1h 1m"}));
}

TEST_F(PortInspectorView, TwoPressesOnTheStopButtonStopOnce) {
    PortInspector inspector(store, rowEntry(web, true));
    InspectorKillButton* kill = inspector.killButton();
    ASSERT_TRUE(kill);
    EXPECT_EQ(kill->text(), "Kill Process");
    // The first click only arms the button: its text asks for confirmation, its symbol becomes a
    // warning triangle, and nothing is sent.
    QTest::mouseClick(kill, Qt::LeftButton);
    EXPECT_EQ(kill->text(), "Click again to confirm");
    EXPECT_EQ(kill->symbolName(), "exclamationmark.triangle.fill");
    // The second click stops the process and puts the button's text back.
    QTest::mouseClick(kill, Qt::LeftButton);
    EXPECT_EQ(kill->text(), "Kill Process");
    f.executor.settle(); // `ps` sees the process as it was recorded
    // Five seconds later there is exactly one SIGTERM and one ps run, so the two clicks made a
    // single stop and nothing afterwards repeated it.
    after(5s);
    EXPECT_EQ(store->error.get(), std::nullopt);
    EXPECT_EQ(f.processSignals.sent, (std::vector<std::pair<int32_t, int>>{{100, SIGTERM}}));
    EXPECT_EQ(f.psRuns.size(), 1u);
}

TEST_F(PortInspectorView, TheNotifySwitchTogglesTheWatchOncePerPress) {
    PortInspector inspector(store, rowEntry(web, true));
    SwitchToggle* toggle = inspector.notifyCard()->toggle();
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(store->watchedPorts.get(), (std::set<int64_t>{3000}));
    EXPECT_TRUE(toggle->isChecked());
    // Watched from elsewhere and back: the switch follows without toggling anything itself.
    PortStoreTestAccess::set(store->watchedPorts, {});
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_TRUE(store->watchedPorts.get().empty());
    // A click watches port 3000 again; the set holds port numbers, not row ids.
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(store->watchedPorts.get(), (std::set<int64_t>{3000}));
}

// The copy symbol turns into the checkmark on the "Copied" spring (response 0.5 s, damping 0.85),
// and text selected in a detail's value shows in the highlight.
TEST_F(PortInspectorView, TheCopiedSymbolSwapsOnItsSpringAndASelectedValueShows) {
    // Motion is turned on so the swap animates, and reduce motion is turned back on before the
    // selection checks.
    setReduceMotionOverride(false);
    PortInspector inspector(store, rowEntry(web, true));
    inspector.resize(320, 900);
    inspector.show();
    IconButton* address = inspector.copyButton("Address");
    ASSERT_TRUE(address);
    address->click();
    QVariantAnimation* swap = address->replaceAnimation();
    ASSERT_EQ(swap->state(), QAbstractAnimation::Running);
    // Each sampled time is set directly on the animation, converting seconds to milliseconds, and
    // the button's progress is compared to springProgress within 0.02.
    for (const double seconds : {0.05, 0.1, 0.2}) {
        swap->setCurrentTime(static_cast<int>(seconds * 1000));
        EXPECT_NEAR(address->replaceProgress(), springProgress({0.5, 0.85}, seconds), 0.02) << seconds;
    }
    setReduceMotionOverride(true);

    ElidedLabel* value = nullptr;
    for (auto* label : inspector.findChildren<ElidedLabel*>())
        if (label->text() == "http://localhost:3000") value = label;
    ASSERT_TRUE(value);
    // The count looks for the Inactive group's Highlight colour.
    const QColor highlight = value->palette().color(QPalette::Inactive, QPalette::Highlight);
    // Counts pixels exactly equal to that colour in a fresh grab of the label.
    const auto highlighted = [&] {
        const QImage image = value->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == highlight;
        return count;
    };
    EXPECT_EQ(highlighted(), 0);
    value->setSelection(0, 7); // "http://"
    const int shown = highlighted();
    EXPECT_GT(shown, 0) << "no highlight";
    value->setSelection(0, 21);
    EXPECT_GT(highlighted(), shown);
}

TEST_F(PortInspectorView, CopyFeedbackShowsOnOneRowAndClearsAfterItsTime) {
    PortInspector inspector(store, rowEntry(web, true));
    IconButton* address = inspector.copyButton("Address");
    IconButton* pid = inspector.copyButton("PID");
    ASSERT_TRUE(address && pid);
    // The "Bound to" row has no copy button, so copyButton returns null for it.
    EXPECT_EQ(inspector.copyButton("Bound to"), nullptr);
    address->click();
    EXPECT_EQ(f.clipboard.texts.back(), "http://localhost:3000");
    EXPECT_EQ(address->symbolName(), "checkmark");
    EXPECT_EQ(address->accessibleName(), "Copied");
    EXPECT_EQ(pid->symbolName(), "doc.on.doc");
    // Half a second in, copying the PID moves the checkmark to the PID row, so only one row shows
    // feedback at a time.
    after(500ms);
    pid->click();
    EXPECT_EQ(f.clipboard.texts.back(), "100");
    EXPECT_EQ(address->symbolName(), "doc.on.doc");
    EXPECT_EQ(pid->symbolName(), "checkmark");
    // 1.2 s after the PID copy, its feedback has cleared without any further action.
    after(1200ms);
    EXPECT_EQ(pid->symbolName(), "doc.on.doc");
    inspector.copyButton("Command")->click();
    EXPECT_EQ(f.clipboard.texts.back(), "node server.js");
}

TEST_F(PortInspectorView, ShareCardFollowsTheTunnelsOfANonWebPort) {
    ListeningPort db = f.runningPort(200, 5432);
    // Without args the port has no command, and rowEntry(db, false) makes it non-web: no share
    // card until a tunnel exists, no open or restart, and a "Copy Address" button.
    db.args.reset();
    PortInspector inspector(store, rowEntry(db, false));
    EXPECT_EQ(inspector.shareCard(), nullptr);
    EXPECT_TRUE(inspector.actions()->openButton()->isHidden());
    EXPECT_TRUE(inspector.actions()->restartButton()->isHidden());
    EXPECT_EQ(inspector.actions()->copyButton()->text(), "Copy Address");
    ActiveTunnel tunnel;
    tunnel.tool = TunnelTool::ngrok;
    // A tunnel for port 5432 without a URL shows a starting state, and once the URL is set the
    // state text becomes that URL.
    PortStoreTestAccess::set(store->tunnels, {{5432, tunnel}});
    ASSERT_NE(inspector.shareCard(), nullptr);
    EXPECT_EQ(inspector.shareCard()->stateText(), "Starting ngrok\u2026");
    tunnel.url = "https://quiet-fox.ngrok-free.app";
    PortStoreTestAccess::set(store->tunnels, {{5432, tunnel}});
    EXPECT_EQ(inspector.shareCard()->stateText(), "https://quiet-fox.ngrok-free.app");
    EXPECT_EQ(inspector.shareCard()->actionButton()->text(), "Stop Sharing");
    // Stop Sharing removes the tunnel from the store, and the share card goes with it.
    inspector.shareCard()->actionButton()->click();
    EXPECT_TRUE(store->tunnels.get().empty());
    EXPECT_EQ(inspector.shareCard(), nullptr);
}

// Long names, a long command and the widest status line fit the column at its narrowest, its ideal
// and a wide width: nothing reaches past the viewport, and what is cut ends in "…".
TEST_F(PortInspectorView, EverythingFitsTheColumnAndLongTextsEndInAnEllipsis) {
    const std::string folder = "storefront-checkout-experiments-with-a-very-long-folder-name";
    ListeningPort port = f.runningPort(100, 3000, "/home/dev/" + folder);
    // The process started three days and five hours ago, so the uptime text carries days.
    port.startedAt = f.executor.clock().now() - 3 * 24h - 5h;
    port.isExposed = true;
    std::string command = "node";
    // Thirty options, each repeating the long folder, make a command much longer than six lines.
    for (int i = 0; i < 30; ++i)
        command += " --option-" + std::to_string(i) + "=/home/dev/" + folder;
    port.args = command;
    // A 503 status and 4321 ms give wider status texts than a healthy port would.
    PortStoreTestAccess::set(store->health, {{port.id(), Health::serverError(503)}});
    PortStoreTestAccess::set(store->responseTimes, {{port.id(), 4321}});
    PortInspector inspector(store, rowEntry(port, true));
    inspector.show();
    // Only the inspector's own scroll area is taken, not scroll areas nested inside it.
    auto* scroll = inspector.findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(scroll);
    for (const int width : {280, 320, 420}) {
        SCOPED_TRACE(width);
        inspector.resize(width, 900);
        QCoreApplication::processEvents();
        QWidget* viewport = scroll->viewport();
        QWidget* content = scroll->widget();
        EXPECT_LE(content->width(), viewport->width());
        for (QWidget* widget : content->findChildren<QWidget*>()) {
            // Only visible widgets are measured, each mapped into viewport coordinates.
            if (!widget->isVisibleTo(content)) continue;
            const QRect box(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
            EXPECT_LE(box.right(), viewport->width() - 1)
                << widget->metaObject()->className() << " " << widget->objectName().toStdString();
        }
        const QStringList title = inspector.titleLines();
        ASSERT_FALSE(title.isEmpty());
        EXPECT_LE(title.size(), 2);
        // The title must be the start of the folder over at most two lines; when its joined lines
        // differ from the folder, the last one must end in an ellipsis.
        EXPECT_TRUE(QString::fromStdString(folder).startsWith(title.first()));
        if (title.join("") != QString::fromStdString(folder)) {
            EXPECT_TRUE(title.last().endsWith(QChar(0x2026)));
        }
        const QStringList lines = inspector.commandLines();
        // The command is cut at exactly six lines, and the last one ends in an ellipsis.
        EXPECT_EQ(lines.size(), 6);
        EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
    }
}

// The preview's image is placed once its block has its 16:10 height: its first frame already fills
// the block (drawn a hair smaller at rest), and the block keeps room beside it for the lifted shadow.
TEST_F(PortInspectorView, ThePreviewImageFillsItsBlockOnTheFirstFrame) {
    // Records the image's geometry and its parent's rect at the first paint only; a null block
    // means not yet seen, and it is reset for each pass.
    struct FirstFrame : QObject {
        QRect image, block;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint && block.isNull()) {
                image = static_cast<QWidget*>(watched)->geometry();
                block = static_cast<QWidget*>(watched)->parentWidget()->rect();
            }
            return false;
        }
    } first;
    // Built before its window shows, and inside a window already on screen.
    for (const bool shownFirst : {false, true}) {
        SCOPED_TRACE(shownFirst);
        first.block = {};
        QWidget window;
        window.resize(340, 900);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        if (shownFirst) {
            window.show();
            QCoreApplication::processEvents();
        }
        // The inspector is created after the optional show, and the filter is installed before the
        // final show, so its first paint is not missed.
        auto* inspector = new PortInspector(store, rowEntry(web, true));
        auto* card = inspector->findChild<WebPreviewCard*>();
        ASSERT_TRUE(card);
        card->image()->installEventFilter(&first);
        layout->addWidget(inspector);
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !first.block.isNull(); }, test::kPatienceMs))
            << "never drawn";
        // 16:10 means height = width / 1.6, rounded; for example, a 320-wide block is 200 high.
        EXPECT_EQ(first.block.height(), std::lround(first.block.width() / 1.6));
        EXPECT_EQ(first.image.center(), first.block.center());
        // At rest the image is the block divided by 1.01 and centred, with ±2 pixels allowed for
        // rounding.
        EXPECT_NEAR(first.image.width(), first.block.width() / 1.01, 2); // rounded outwards
        EXPECT_NEAR(first.image.height(), first.block.height() / 1.01, 2);
    }
}

// Lifted under the pointer, the preview casts its shadow past both sides of its block.
TEST_F(PortInspectorView, ThePreviewsLiftedShadowIsNotCutAtItsSides) {
    PortInspector inspector(store, rowEntry(web, true));
    inspector.resize(340, 900);
    inspector.show();
    QCoreApplication::processEvents();
    QWidget* block = inspector.findChild<WebPreviewCard*>()->previewButton();
    // The block's rectangle in inspector coordinates, used to sample pixels three pixels outside
    // each side.
    const QRect box(block->mapTo(&inspector, QPoint()), block->size());
    const QImage resting = inspector.grab().toImage();
    test::pointerOver(block);
    const QImage lifted = inspector.grab().toImage();
    for (const QPoint beside :
         {QPoint(box.left() - 3, box.center().y()), QPoint(box.right() + 3, box.center().y())})
        EXPECT_LT(qGray(lifted.pixel(beside)), qGray(resting.pixel(beside)) - 10) << beside.x();
}

TEST_F(PortInspectorView, ThePortsPageBuildsANewInspectorPerRowId) {
    ListeningPort other = f.runningPort(200, 5173);
    f.scan({web, other});
    auto model = MainViewModel::create(store, false);
    // With All Ports selected and no port chosen, the page shows its no-selection state and builds
    // no inspector.
    model->selection = std::optional<SidebarItem>(SidebarItem::allPorts());
    PortsPage view(model);
    EXPECT_TRUE(view.showsNoSelection());
    EXPECT_EQ(view.inspector(), nullptr);

    model->selectedPort = std::optional(web.id());
    auto* first = view.inspector();
    ASSERT_TRUE(first);
    EXPECT_FALSE(view.showsNoSelection());
    // Copying and arming the kill give the first inspector state that a rebuilt inspector would
    // not have.
    first->copyButton("PID")->click();
    first->killButton()->click();
    f.scan({web, other}); // the same id: the same inspector, its state kept
    EXPECT_EQ(view.inspector(), first);
    EXPECT_TRUE(first->killButton()->isArmed());

    model->selectedPort = std::optional(other.id());
    // A different row id yields a new inspector with its own unarmed kill and the plain copy
    // symbol.
    auto* second = view.inspector();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->id(), other.id());
    EXPECT_FALSE(second->killButton()->isArmed());
    EXPECT_EQ(second->copyButton("PID")->symbolName(), "doc.on.doc");
    after(4s); // the first inspector's timers touch nothing of the second
    EXPECT_FALSE(second->killButton()->isArmed());
    // No signal at all shows that the first inspector's armed kill did not fire after it was
    // replaced.
    EXPECT_TRUE(f.processSignals.sent.empty());

    model->selectedPort = std::nullopt;
    EXPECT_TRUE(view.showsNoSelection());
    EXPECT_EQ(view.inspector(), nullptr);
    // Flushes pending deleteLater calls, so replaced inspectors are deleted while the store and
    // fixture still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

} // namespace quaymark
