// The store fixture first: Qt's keywords would otherwise clash with its members.
#include "support/services_fixture.h"

#include "integrations/settings_window.h"
#include "integrations/welcome_sheet.h"
#include "support/fake_hot_key_back_end.h"
#include "support/patience.h"
#include "support/temp_dir.h"
#include "ui/window/ports/ports_page.h"
#include "ui/window/shell/all_window_parts.h"
#include "ui/window/shell/main_window.h"
#include "ui/window/stacks/new_stack_sheet.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quaymark {
namespace {

using test::devPort;

bool activated(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window, test::kPatienceMs);
}

// Keys go where Qt sends them: to the widget that has the focus.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus) << "no widget has the focus";
    QTest::keyClick(focus, key, modifiers);
}

// A name for a control in a failure message: its class, object name and accessible name or text.
std::string describe(QWidget* widget) {
    std::string name = widget->metaObject()->className();
    if (!widget->objectName().isEmpty()) name += " " + widget->objectName().toStdString();
    if (!widget->accessibleName().isEmpty()) name += " \"" + widget->accessibleName().toStdString() + "\"";
    return name;
}

// The controls Tab reaches in the window, in order, once round from where the focus is.
std::vector<QWidget*> tabStops(QWidget& window) {
    std::vector<QWidget*> stops;
    for (int i = 0; i < 60; ++i) {
        press(Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != &window) break;
        if (std::find(stops.begin(), stops.end(), focus) != stops.end()) break;
        stops.push_back(focus);
    }
    return stops;
}

// Each control Tab reaches in the window looks different while it has the focus than once the
// focus has moved on: it shows where the keys are.
void expectEveryTabStopShowsWhereTheKeysAre(QWidget& window, const std::string& what) {
    std::vector<std::pair<QWidget*, QImage>> focused;
    for (int i = 0; i < 60; ++i) {
        press(Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != &window) break;
        const bool seen = std::any_of(focused.begin(), focused.end(),
                                      [focus](const auto& stop) { return stop.first == focus; });
        if (seen) break;
        focused.emplace_back(focus, focus->grab().toImage());
    }
    ASSERT_FALSE(focused.empty()) << what;
    QApplication::focusWidget()->clearFocus();
    for (const auto& [control, picture] : focused)
        EXPECT_NE(control->grab().toImage(), picture)
            << what << ": " << describe(control) << " shows no mark";
}

// The main window as the app builds it, two web servers listed and a stack kept.
struct OpenWindow {
    test::ServicesFixture fixture{test::kLaunchingServices};
    std::shared_ptr<PortStore> store = fixture.makeStore();
    std::shared_ptr<MainViewModel> model = MainViewModel::create(store, false);
    std::unique_ptr<MainWindow> window;
    bool active = false;

    explicit OpenWindow(SidebarItem item) {
        ListeningPort shop = devPort(10, 3000), blog = devPort(20, 3001, "node", "/home/dev/blog");
        fixture.live(shop);
        fixture.live(blog);
        fixture.scan({shop, blog});
        model->sitesLoader = [] { return std::vector<LocalSites::Site>{{"shop.test", "http://shop.test"}}; };
        model->selection = std::optional(item);
        window = std::make_unique<MainWindow>(
            store, model, windowParts(), [] { return QStringList(); }, [] {});
        window->resize(1080, 700);
        active = activated(*window);
    }
};

TEST(FocusMarks, EveryControlTabReachesInTheWindowShowsWhereTheKeysAre) {
    OpenWindow w(SidebarItem::allPorts());
    ASSERT_TRUE(w.active);
    w.model->selectedPort = std::optional(RowId(10, 3000)); // the inspector shows its buttons
    QApplication::processEvents();
    expectEveryTabStopShowsWhereTheKeysAre(*w.window, "All Ports");
}

TEST(FocusMarks, EveryControlTabReachesInASheetShowsWhereTheKeysAre) {
    test::ServicesFixture fixture;
    auto store = fixture.makeStore();
    test::TempDir dir;
    NewStackSheet sheet(store, dir.path(),
                        {{"vite", "package.json", true}, {"node worker.js", "Procfile", false}});
    ASSERT_TRUE(activated(sheet));
    expectEveryTabStopShowsWhereTheKeysAre(sheet, "the new-stack sheet");

    test::FakeDesktopHotKey hotKey{fixture.defaults, fixture.executor};
    SettingsWindow settings{{store, fixture.defaults, fixture.executor, hotKey.hotKey}};
    hotKey.hotKey.setUp();
    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings.window(), test::kPatienceMs));
    auto* tabs = settings.window()->findChild<QTabWidget*>();
    ASSERT_TRUE(tabs);
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        tabs->setFocus(Qt::TabFocusReason); // the tab bar, where a switch of tabs leaves the keys
        expectEveryTabStopShowsWhereTheKeysAre(*settings.window(), tabs->tabText(tab).toStdString());
    }
}

// Tab runs down a sheet as it reads, once round from where the focus is: every stop lies below the
// one before, or beside it to its right, until Tab comes back round to the top.
void expectTabRunsDown(QWidget& sheet, const std::string& what) {
    QWidget* first = QApplication::focusWidget();
    ASSERT_TRUE(first) << what;
    std::vector<QWidget*> stops = {first};
    for (QWidget* stop : tabStops(sheet))
        if (stop != first) stops.push_back(stop);
    const auto place = [&](QWidget* widget) {
        return QRect(widget->mapTo(&sheet, QPoint()), widget->size());
    };
    int wraps = 0;
    for (size_t i = 1; i < stops.size(); ++i) {
        const QRect before = place(stops[i - 1]), now = place(stops[i]);
        const bool below = now.top() >= before.bottom();
        const bool besideRight =
            now.left() >= before.right() && now.top() < before.bottom() && now.bottom() > before.top();
        if (!below && !besideRight) ++wraps;
        EXPECT_TRUE(below || besideRight || wraps == 1)
            << what << ": " << describe(stops[i]) << " comes after " << describe(stops[i - 1]);
    }
}

TEST(FocusMarks, TabRunsDownEverySheetAsItReads) {
    test::ServicesFixture fixture;
    auto store = fixture.makeStore();
    test::TempDir dir;
    NewStackSheet sheet(store, dir.path(),
                        {{"vite", "package.json", true}, {"node worker.js", "Procfile", false}});
    ASSERT_TRUE(activated(sheet));
    ASSERT_GE(tabStops(sheet).size(), 6u); // name, two boxes, the custom field, Cancel, Create Stack
    expectTabRunsDown(sheet, "the new-stack sheet");

    QDialog host;
    auto* welcome = new WelcomeSheet(store, {"Ctrl", "Alt", "P"}, {[] {}, [] {}, [] {}});
    welcome->setWindowFlags(Qt::Widget);
    (new QVBoxLayout(&host))->addWidget(welcome);
    ASSERT_TRUE(activated(host));
    expectTabRunsDown(host, "the welcome sheet");
}

} // namespace
} // namespace quaymark
