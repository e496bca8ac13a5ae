/*
 * Checks MainWindow built directly over a StoreFixture store and a MainViewModel. It covers the
 * palette and its transition, the title, page reuse, and the sidebar's selection, counts, contrast
 * and folding. It also covers the error banner's timing and motion, the more menu and refresh.
 * SetUp scans three dev ports, stubs the site loader with an empty list, gives the window fixed
 * keycaps and a no-op callback, then shows it at 1080×700 and waits until it is active. Timed
 * behaviour runs on the fixture executor's clock, which cases advance explicitly, and animations
 * are driven by setting their current time. Cases that allow motion set the override back to true
 * before they end.
 */
#include "store/port_store_test_access.h"
#include "store/store_fixture.h"
#include "support/animations.h"
#include "support/patience.h"
#include "ui/kit/contrast.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/window/palette/palette_sheet.h"
#include "ui/window/palette/palette_transition.h"
#include "ui/window/shell/all_window_parts.h"
#include "ui/window/shell/error_banner.h"
#include "ui/window/shell/main_window.h"
#include "ui/window/shell/sidebar_pane.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace quaymark {

namespace {

using test::devPort;

struct Window : ::testing::Test {
    test::StoreFixture fixture;
    std::shared_ptr<PortStore> store = fixture.makeStore();
    std::shared_ptr<MainViewModel> model = MainViewModel::create(store, false);
    std::unique_ptr<MainWindow> window;

    void SetUp() override {
        // Two ports on 3000 and 3001 and a vite port on 5173 whose cwd holds "blog", which the
        // search later matches.
        fixture.scan({devPort(10, 3000), devPort(10, 3001), devPort(20, 5173, "vite", "/home/dev/blog")});
        model->sitesLoader = [] { return std::vector<LocalSites::Site>{}; };
        window = std::make_unique<MainWindow>(
            store, model, windowParts(),
            [] {
                return QStringList{"Ctrl", "Alt", "P"};
            },
            [] {});
        window->resize(1080, 700);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), test::kPatienceMs));
    }
};

TEST_F(Window, CommandKTogglesThePaletteLayerAndABackdropClickClosesIt) {
    // Ctrl+K flips showPalette both ways. While open, the layer covers the whole window rect,
    // toolbar included.
    QTest::keyClick(window.get(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(model->showPalette.get());
    EXPECT_TRUE(window->paletteLayer()->isVisible());
    EXPECT_EQ(window->paletteLayer()->geometry(), window->rect()); // under the toolbar too
    QTest::keyClick(window.get(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_FALSE(model->showPalette.get());
    EXPECT_FALSE(window->paletteLayer()->isVisible());

    model->togglePalette();
    // A click on the backdrop at (40, 300) closes the palette.
    QTest::mouseClick(window->paletteBackdrop(), Qt::LeftButton, {}, QPoint(40, 300));
    EXPECT_FALSE(model->showPalette.get());
    EXPECT_FALSE(window->paletteLayer()->isVisible());
}

TEST_F(Window, TypingOnTheOverviewOpensAllPortsAndTheTitleFollowsThePage) {
    // The overview reports "2 listening". Typing "blog" moves to All Ports, whose subtitle counts
    // only the one matching row.
    EXPECT_EQ(window->windowTitle(), "Overview");
    EXPECT_EQ(window->subtitle(), "2 listening");
    QTest::keyClicks(window->searchField(), "blog");
    EXPECT_EQ(model->currentItem(), SidebarItem::allPorts());
    EXPECT_EQ(window->windowTitle(), "All Ports");
    EXPECT_EQ(window->subtitle(), "1 listening");
}

TEST_F(Window, APageIsMadeAnewOnlyWhenItsKindChanges) {
    // Both groups share a page kind, so the same page widget is kept. Watched is another kind and
    // gets a new page.
    model->selection = SidebarItem::group(PortGroup::web);
    QWidget* sectionPage = window->page();
    model->selection = SidebarItem::group(PortGroup::other);
    EXPECT_EQ(window->page(), sectionPage);
    model->selection = SidebarItem::watched();
    EXPECT_NE(window->page(), sectionPage);
}

TEST_F(Window, SidebarFollowsTheSelectionBothWaysAndItsToggleSaysWhatItWillDo) {
    QListWidget* list = window->sidebar()->list();
    model->selection = SidebarItem::stacks();
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), "Stacks");
    // Choosing a row in the list selects that item in the model. A model selection of nullopt
    // clears the list's current item.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == "Watched") list->setCurrentRow(i);
    EXPECT_EQ(model->currentItem(), SidebarItem::watched());
    model->selection = std::nullopt;
    EXPECT_EQ(list->currentItem(), nullptr);

    // The tooltip names the action the toggle will take next and flips after each trigger.
    EXPECT_EQ(window->sidebarToggle()->toolTip(), "Hide sidebar (Ctrl+Super+S)");
    window->sidebarToggle()->trigger();
    EXPECT_FALSE(window->sidebar()->isVisible());
    EXPECT_EQ(window->sidebarToggle()->toolTip(), "Show sidebar (Ctrl+Super+S)");
    window->sidebarToggle()->trigger();
    EXPECT_TRUE(window->sidebar()->isVisible());
}

// A scan that changes only how many rows each line counts updates the counts shown; the lines and
// the selection stay as they were.
TEST_F(Window, SidebarCountsFollowAScanWhileItsLinesAndSelectionStay) {
    QListWidget* list = window->sidebar()->list();
    model->selection = SidebarItem::group(PortGroup::web);
    // Each line pairs an item's text with the count stored under Qt::UserRole + 2.
    const auto shown = [&] {
        QStringList lines;
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text() + " " + list->item(i)->data(Qt::UserRole + 2).toString();
        return lines;
    };
    const QStringList before = shown();
    EXPECT_TRUE(before.contains("All Ports 2")) << before.join(", ").toStdString();
    // The new scan drops 3001 and adds 8000. The All Ports and Web counts rise to 3, while the
    // number of lines stays the same and Web stays selected.
    fixture.scan({devPort(10, 3000), devPort(20, 5173, "vite", "/home/dev/blog"),
                  devPort(30, 8000, "php", "/home/dev/api")});
    const QStringList after = shown();
    EXPECT_TRUE(after.contains("All Ports 3")) << after.join(", ").toStdString();
    EXPECT_TRUE(after.contains("Web 3")) << after.join(", ").toStdString();
    EXPECT_EQ(after.size(), before.size());
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), "Web");
}

// The section titles ("Ports", "Workspace") take no selection, and the style paints such items from
// the palette's disabled colours; they read as titles all the same, in both looks and under a
// desktop's own palette.
TEST_F(Window, SidebarSectionTitlesAreReadableInEveryPalette) {
    // Alpha is forced to 255 so the contrast is measured between opaque colours.
    auto rgba = [](QColor c) { return Rgba{uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()), 255}; };
    const std::pair<const char*, QPalette> palettes[] = {
        {"light", kitPalette(Look::light)},
        {"dark", kitPalette(Look::dark)},
        {"the style's own", QApplication::style()->standardPalette()},
    };
    QListWidget* list = window->sidebar()->list();
    for (const auto& [name, palette] : palettes) {
        window->setPalette(palette);
        const QImage picture = window->sidebar()->grab().toImage();
        // The pixel at x = 2, halfway down the sidebar, stands for its background fill.
        const Rgba fill = rgba(picture.pixelColor(2, picture.height() / 2));
        int titles = 0;
        for (int i = 0; i < list->count(); ++i) {
            // Section titles are the only items with no flags.
            if (list->item(i)->flags() != Qt::NoItemFlags) continue;
            ++titles;
            const QRect box = list->visualItemRect(list->item(i))
                                  .translated(list->viewport()->mapTo(window->sidebar(), QPoint()));
            // The best contrast of any pixel in a title's box against the fill must reach at least
            // 4.5. It starts at 1, the lowest possible ratio.
            double best = 1;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    best = std::max(best, contrastRatio(rgba(picture.pixelColor(x, y)), fill));
            EXPECT_GE(best, 4.5) << name << ": " << list->item(i)->text().toStdString();
        }
        // At least two titles per palette, so the check cannot pass on an empty loop.
        EXPECT_GE(titles, 2) << name;
    }
}

TEST_F(Window, TheSidebarFoldsAwayAndOpensAgainToItsWidth) {
    setReduceMotionOverride(false);
    SidebarPane* sidebar = window->sidebar();
    QVariantAnimation* motion = window->sidebarMotion();
    const int width = sidebar->width();
    EXPECT_GE(width, 210);
    EXPECT_LE(width, 300);
    // While folding, the sidebar stays visible with its maximum width between 0 and the old width.
    // At the end of the animation it is hidden.
    window->sidebarToggle()->trigger();
    EXPECT_TRUE(sidebar->isVisible()); // folding
    motion->setCurrentTime(motion->duration() / 4);
    EXPECT_LT(sidebar->maximumWidth(), width);
    EXPECT_GT(sidebar->maximumWidth(), 0);
    motion->setCurrentTime(motion->duration());
    EXPECT_FALSE(sidebar->isVisible());

    window->sidebarToggle()->trigger();
    EXPECT_TRUE(sidebar->isVisible());
    // Opening animates back to the earlier width and restores the 210–300 bounds. Once the layout
    // has run, the width is what it was.
    EXPECT_EQ(motion->endValue().toInt(), width);
    motion->setCurrentTime(motion->duration());
    EXPECT_EQ(sidebar->minimumWidth(), 210);
    EXPECT_EQ(sidebar->maximumWidth(), 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(sidebar->width(), width);
    setReduceMotionOverride(true);
}

// Folded and opened again, at the pace of the desktop's frames or at once, the split is where it
// was: the sidebar as wide as before and the page beside it taking the rest of the window.
TEST_F(Window, HidingAndShowingTheSidebarPutsTheSplitBackWhereItWas) {
    // Runs once with motion and once under Reduce Motion. Each pass folds and opens the sidebar,
    // waiting for the sidebar animation to stop each time.
    for (const bool motion : {true, false}) {
        setReduceMotionOverride(!motion);
        QWidget* page = window->page();
        const QRect sidebarBefore = window->sidebar()->geometry(), pageBefore = page->geometry();
        ASSERT_GT(pageBefore.width(), 600);
        for (int toggle = 0; toggle < 2; ++toggle) {
            window->sidebarToggle()->trigger();
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return window->sidebarMotion()->state() == QAbstractAnimation::Stopped; },
                test::kPatienceMs));
            QTest::qWait(50); // the layouts' turn after the last step
        }
        EXPECT_EQ(window->sidebar()->geometry(), sidebarBefore) << "motion " << motion;
        EXPECT_EQ(page->geometry(), pageBefore) << "motion " << motion;
        // The page's right edge maps to the window's right edge, so the page takes the rest of the
        // width.
        EXPECT_EQ(page->mapTo(window.get(), QPoint(page->width(), 0)).x(), window->width())
            << "motion " << motion;
    }
    setReduceMotionOverride(true);
}

TEST_F(Window, TheBannerWrapsWithin520PointsAndDismissClearsTheStoreError) {
    store->error = std::string("Short.");
    ErrorBanner* banner = window->banner();
    ASSERT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->message(), "Short.");
    const int oneLine = banner->height();
    // 400 characters broken by spaces at 50, 120 and 200 give the text places to wrap. The banner
    // keeps to 520 wide, grows taller and sits with its bottom 22 above the window's bottom.
    store->error = std::string(400, 'x').replace(50, 1, " ").replace(120, 1, " ").replace(200, 1, " ");
    EXPECT_LE(banner->width(), 520);
    EXPECT_GT(banner->height(), oneLine);
    EXPECT_EQ(banner->geometry().bottom() + 1, window->height() - 22);

    // The × clears the store's error and hides the banner.
    QTest::mouseClick(banner->dismissButton(), Qt::LeftButton);
    EXPECT_EQ(store->error.get(), std::nullopt);
    EXPECT_FALSE(banner->isVisible());
}

// The panel shows the same message and has no timer, so only a window on screen clears it.
TEST_F(Window, TheBannerClearsItselfOnlyWhileTheWindowIsOnScreen) {
    using namespace std::chrono_literals;
    // Advances the fake clock, then runs whatever became due.
    auto after = [this](std::chrono::milliseconds step) {
        fixture.executor.advance(step);
        fixture.executor.runReady();
    };
    // Closed for 20 s, the message stays. Once shown, it is still there at 7999 ms and gone at
    // 8000 ms, so the 8 s only count while the window is on screen.
    window->close();
    store->error = std::string("Couldn't stop node.");
    after(20s);
    EXPECT_EQ(store->error.get(), "Couldn't stop node.");

    window->show();
    after(7999ms);
    EXPECT_EQ(store->error.get(), "Couldn't stop node.");
    after(1ms);
    EXPECT_EQ(store->error.get(), std::nullopt);

    store->error = std::string("Again.");
    // Time spent minimised does not count either; 8 s after showing normally, the message is
    // cleared.
    window->showMinimized();
    after(20s);
    EXPECT_EQ(store->error.get(), "Again.");
    window->showNormal();
    after(8s);
    EXPECT_EQ(store->error.get(), std::nullopt);
}

// A closed window keeps no message of its own: it opens on what the store holds, and its × takes
// away whatever it shows.
TEST_F(Window, TheWindowOpensOnTheStoresMessageNowAndDismissAlwaysClearsTheBanner) {
    ErrorBanner* banner = window->banner();
    store->error = std::string("Couldn't stop node.");
    ASSERT_TRUE(banner->isVisible());
    window->close();
    // An outage starts and ends while the window is closed; the panel told it meanwhile.
    PortStoreTestAccess::settingsNotSaved(*store, "Read-only file system");
    // The outage starts and ends while the window is closed. Reopened, the window shows no banner
    // and an empty message, and the × leaves it hidden.
    PortStoreTestAccess::settingsNotSaved(*store, std::nullopt);
    ASSERT_EQ(store->error.get(), std::nullopt);
    window->show();
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(banner->message(), "");
    QTest::mouseClick(banner->dismissButton(), Qt::LeftButton);
    EXPECT_FALSE(banner->isVisible());

    // A message that came and changed while it was closed shows as it is now.
    window->close();
    store->error = std::string("Couldn't stop node.");
    // Two messages arrive while the window is closed; on show, only the later one appears.
    store->error = std::string("Couldn't stop vite.");
    window->show();
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->message(), "Couldn't stop vite.");
}

// Writes that keep failing are said for as long as they fail, not for 8 seconds; dismissed, the
// message comes back with the next change that is not saved, and leaves once writes work.
TEST_F(Window, TheBannerShowsAnOutageForAsLongAsItLasts) {
    using namespace std::chrono_literals;
    ErrorBanner* banner = window->banner();
    const QString message = "Settings and history are not saved: Read-only file system.";
    // During an outage the banner stays up through 61 one-second steps, far past the usual 8 s.
    PortStoreTestAccess::settingsNotSaved(*store, "Read-only file system");
    for (int second = 0; second <= 60; ++second) {
        ASSERT_TRUE(banner->isVisible()) << second << " s";
        ASSERT_EQ(banner->message(), message) << second << " s";
        fixture.executor.advance(1s);
        fixture.executor.runReady();
    }
    QTest::mouseClick(banner->dismissButton(), Qt::LeftButton);
    EXPECT_FALSE(banner->isVisible());
    // A store change that cannot be saved brings the dismissed outage message back.
    store->toggleWatch(store->ports.get().front());
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->message(), message);

    // Ending the outage hides the banner and clears the store's error.
    PortStoreTestAccess::settingsNotSaved(*store, std::nullopt);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(store->error.get(), std::nullopt);
    // An ordinary message still clears itself after its 8 seconds.
    store->error = std::string("Couldn't stop node.");
    // An ordinary message set afterwards still clears after 8 s.
    fixture.executor.advance(8s);
    fixture.executor.runReady();
    EXPECT_FALSE(banner->isVisible());
}

TEST_F(Window, ShowSystemProcessesSwitchesTheStoreAndRefreshRunsOneScanAtATime) {
    // The more menu's first action toggles the palette and its second switches showAll in the
    // store.
    QAction* paletteItem = window->moreMenu()->actions().at(0);
    EXPECT_EQ(paletteItem->text(), "Command Palette… (Ctrl+K)");
    EXPECT_EQ(window->refreshButton()->toolTip(), "Refresh now (Ctrl+R)");
    paletteItem->trigger();
    EXPECT_TRUE(model->showPalette.get());
    paletteItem->trigger();
    EXPECT_FALSE(model->showPalette.get());

    QAction* showSystem = window->moreMenu()->actions().at(1);
    EXPECT_EQ(showSystem->text(), "Show System Processes");
    showSystem->trigger();
    EXPECT_TRUE(store->showAll.get());

    const int before = fixture.scans;
    // Two Ctrl+R in a row start only one scan.
    QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
    fixture.executor.settle();
    EXPECT_EQ(fixture.scans, before + 1);
    EXPECT_TRUE(model->isRefreshing.get());
}

// The refresh symbol turns while a refresh runs and, once it ends, turns back upright from where
// it was rather than jump there.
TEST_F(Window, TheRefreshSymbolTurnsBackUprightWhenARefreshEnds) {
    setReduceMotionOverride(false);
    model->isRefreshing = true;
    QVariantAnimation* spin = nullptr;
    // The spin is the running animation with a negative loop count, which Qt uses for looping
    // forever.
    for (auto* animation : window->findChildren<QVariantAnimation*>())
        if (animation->state() == QAbstractAnimation::Running && animation->loopCount() < 0) spin = animation;
    ASSERT_TRUE(spin);
    // Half the duration gives 180°, so one full turn takes one duration.
    spin->setCurrentTime(spin->duration() / 2);
    const double midway = window->refreshButton()->property("symbolAngle").toDouble();
    EXPECT_NEAR(midway, 180, 1);
    // When the refresh ends, the angle stays where it was and then eases back to 0 instead of
    // jumping there.
    model->isRefreshing = false;
    EXPECT_NEAR(window->refreshButton()->property("symbolAngle").toDouble(), midway, 1);
    test::finishAnimations(window.get());
    EXPECT_EQ(window->refreshButton()->property("symbolAngle").toDouble(), 0);
    setReduceMotionOverride(true);
}

TEST_F(Window, TheBannerSlidesInFromTheBottomEdgeAndLeavesWithItsMessage) {
    setReduceMotionOverride(false);
    ErrorBanner* banner = window->banner();
    QVariantAnimation* motion = banner->motion();
    store->error = std::string("Short.");
    ASSERT_TRUE(banner->isVisible());
    EXPECT_EQ(motion->state(), QAbstractAnimation::Running);
    // The banner enters from just below the window and settles with its bottom 22 above the bottom
    // edge.
    EXPECT_EQ(banner->y(), window->height()); // just below the bottom edge
    motion->setCurrentTime(motion->duration());
    EXPECT_EQ(banner->geometry().bottom() + 1, window->height() - 22);

    // Clearing the error keeps the banner on screen with its old message and lets clicks through
    // while it slides out. A quarter of the way through, it sits partly lowered and shown is below
    // 1.
    store->error = std::nullopt;
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->message(), "Short.");
    EXPECT_TRUE(banner->testAttribute(Qt::WA_TransparentForMouseEvents));
    motion->setCurrentTime(motion->duration() / 4);
    EXPECT_GT(banner->geometry().bottom() + 1, window->height() - 22);
    EXPECT_LT(banner->y(), window->height());
    EXPECT_LT(banner->shown(), 1.0);
    motion->setCurrentTime(motion->duration());
    EXPECT_FALSE(banner->isVisible());

    // A message while it leaves brings it back from where it is.
    store->error = std::string("Again.");
    // A new message arrives while the banner leaves. The animation restarts from the current shown
    // value, and the banner takes clicks again.
    motion->setCurrentTime(motion->duration() / 4);
    store->error = std::nullopt;
    const double midway = banner->shown();
    store->error = std::string("Once more.");
    EXPECT_DOUBLE_EQ(motion->startValue().toDouble(), midway);
    EXPECT_FALSE(banner->testAttribute(Qt::WA_TransparentForMouseEvents));
    setReduceMotionOverride(true);
}

TEST_F(Window, ThePaletteScalesAndFadesInAndOutAndAtOnceUnderReduceMotion) {
    setReduceMotionOverride(false);
    PaletteTransition* motion = window->paletteTransition();
    QVariantAnimation* animation = motion->animation();
    // Centred, 70 below the toolbar.
    const QPoint place((window->width() - PaletteSheet::kWidth) / 2, window->centralWidget()->y() + 70);
    // The palette's place is centred across the window and 70 below the top of the central widget,
    // which lies below the toolbar.
    EXPECT_GT(window->centralWidget()->y(), 0);
    model->togglePalette();
    auto* panel = qobject_cast<PaletteSheet*>(window->paletteSheet());
    ASSERT_TRUE(panel);
    EXPECT_TRUE(motion->isVisible());
    EXPECT_TRUE(motion->isRunning());
    EXPECT_EQ(motion->geometry().topLeft(), place);
    // The panel waits out of sight with the keyboard focus, so typing is not lost.
    EXPECT_FALSE(window->rect().intersects(panel->geometry()));
    // While the picture animates, the real panel waits outside the window rect but already holds
    // focus in its search field.
    EXPECT_EQ(QApplication::focusWidget(), panel->searchField());
    // A quarter of the way in, progress lies between 0.1 and 1. At the end the picture hides and
    // the panel moves to its place.
    animation->setCurrentTime(animation->duration() / 4);
    EXPECT_GT(motion->progress(), 0.1);
    EXPECT_LT(motion->progress(), 1.0);
    animation->setCurrentTime(animation->duration());
    EXPECT_FALSE(motion->isVisible());
    EXPECT_EQ(panel->geometry().topLeft(), place);

    // Closing drops the panel at once; its picture fades out and lets clicks through meanwhile.
    model->togglePalette();
    // Closing removes the panel and the layer at once. The picture alone fades out and lets clicks
    // through.
    EXPECT_EQ(window->paletteSheet(), nullptr);
    EXPECT_FALSE(window->paletteLayer()->isVisible());
    EXPECT_TRUE(motion->isVisible());
    EXPECT_TRUE(motion->testAttribute(Qt::WA_TransparentForMouseEvents));
    animation->setCurrentTime(animation->duration() / 4);
    const double midway = motion->progress();
    // Opened again half-way, it comes back from where it was, as a new panel.
    model->togglePalette();
    // Reopened midway, the animation starts from the progress it had reached, takes clicks again
    // and builds a new panel with an empty search field.
    EXPECT_DOUBLE_EQ(animation->startValue().toDouble(), midway);
    EXPECT_FALSE(motion->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(qobject_cast<PaletteSheet*>(window->paletteSheet())->searchField()->text().isEmpty());
    animation->setCurrentTime(animation->duration());
    model->togglePalette();
    animation->setCurrentTime(animation->duration());
    EXPECT_FALSE(motion->isVisible());

    setReduceMotionOverride(true);
    // Under Reduce Motion the picture never shows; the panel appears at its place and closes at
    // once.
    model->togglePalette();
    EXPECT_FALSE(motion->isVisible());
    EXPECT_EQ(window->paletteSheet()->geometry().topLeft(), place);
    model->togglePalette();
    EXPECT_FALSE(motion->isVisible());
    EXPECT_FALSE(window->paletteLayer()->isVisible());
}

} // namespace

} // namespace quaymark
