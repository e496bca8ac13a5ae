// The store fixture first: Qt's keywords would otherwise clash with its members.
#include "support/services_fixture.h"

#include "app/app_commands.h"
#include "held_key.h"
#include "integrations/general_settings_page.h"
#include "integrations/settings_window.h"
#include "integrations/shortcut_settings_page.h"
#include "integrations/welcome_sheet.h"
#include "support/fake_hot_key_back_end.h"
#include "support/other_client_grab.h"
#include "support/other_client_window.h"
#include "support/patience.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "ui/kit/widgets/switch_toggle.h"
#include "ui/window/palette/palette_list.h"
#include "ui/window/palette/palette_sheet.h"
#include "ui/window/shell/main_window.h"
#include "ui/window/stacks/new_stack_sheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace quaymark {
namespace {

// Keys go where Qt sends them: to the widget that has the focus.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus) << "no widget has the focus";
    QTest::keyClick(focus, key, modifiers);
}

bool activated(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window, test::kPatienceMs);
}

// The welcome sheet as the main window shows it: inside a sheet of its own.
TEST(WelcomeKeys, ReturnIsGetStartedWhicheverControlHasTheFocus) {
    struct Case {
        const char* clicked; // before Return; none leaves the focus where the sheet put it
        std::function<QAbstractButton*(WelcomeSheet&)> control;
        int registers; // the clicks on the switch, and no Return
        int copies;
    };
    const std::vector<Case> cases = {
        {"nothing", nullptr, 0, 0},
        {"the launch switch", [](WelcomeSheet& s) { return s.launchSwitch(); }, 1, 0},
        {"Copy Install", [](WelcomeSheet& s) { return s.copyButton(); }, 0, 1},
    };
    for (const Case& c : cases) {
        test::ServicesFixture f;
        auto store = f.makeStore();
        int copies = 0, dones = 0;
        QDialog host;
        auto* sheet =
            new WelcomeSheet(store, {"Ctrl", "Alt", "P"}, {[&] { ++copies; }, [&] { ++dones; }, [] {}});
        sheet->setWindowFlags(Qt::Widget);
        (new QVBoxLayout(&host))->addWidget(sheet);
        ASSERT_TRUE(activated(host)) << c.clicked;
        if (c.control) QTest::mouseClick(c.control(*sheet), Qt::LeftButton);
        press(Qt::Key_Return);
        EXPECT_EQ(dones, 1) << c.clicked;
        EXPECT_EQ(f.loginItems.registers, c.registers) << c.clicked;
        EXPECT_EQ(f.loginItems.unregisters, 0) << c.clicked;
        EXPECT_EQ(copies, c.copies) << c.clicked;
    }
}

// The welcome sheet as the app shows it: in the main window's sheet, on a window that asks for it.
struct WelcomeOnWindow {
    test::ServicesFixture fixture;
    std::shared_ptr<PortStore> store = fixture.makeStore();
    int copies = 0, seen = 0;
    WelcomeSheet* sheet = nullptr;
    std::unique_ptr<MainWindow> window;
    bool active = false;

    int quits = 0;
    // The app's commands, as the app gives them to the sheet.
    AppCommands commands{false, [this](AppCommand::Kind kind) {
                             if (kind == AppCommand::Kind::quit) ++quits;
                         }};

    WelcomeOnWindow() {
        WindowParts parts;
        parts.welcome = [this](std::shared_ptr<PortStore> s, std::function<void()> onDone) -> QWidget* {
            sheet = new WelcomeSheet(s, {"Ctrl", "Alt", "P"}, {[this] { ++copies; }, onDone, [] {}});
            sheet->setWindowFlags(Qt::Widget);
            commands.attach(sheet);
            return sheet;
        };
        window = std::make_unique<MainWindow>(
            store, MainViewModel::create(store, true), std::move(parts), [] { return QStringList(); },
            [this] { ++seen; });
        window->resize(1080, 700);
        window->show();
        active = QTest::qWaitForWindowExposed(window.get(), test::kPatienceMs) && window->welcomeSheet() &&
                 QTest::qWaitForWindowActive(window->welcomeSheet(), test::kPatienceMs);
    }
    // The sheet has gone, and no window but the main one is left on screen.
    bool closed() {
        QApplication::processEvents();
        for (QWidget* shown : QApplication::topLevelWidgets())
            if (shown != window.get() && shown->isVisible()) return false;
        return !window->welcomeSheet();
    }
};

// Tab through the sheet's controls one by one: whichever has the focus, Return is "Get Started",
// and the focused control shows a ring.
TEST(WelcomeKeys, ReturnIsGetStartedAfterTabbingToAnyControl) {
    for (int tabs = 0; tabs < 6; ++tabs) {
        WelcomeOnWindow w;
        ASSERT_TRUE(w.active) << tabs;
        for (int i = 0; i < tabs; ++i)
            press(Qt::Key_Tab);
        press(Qt::Key_Return);
        EXPECT_TRUE(w.closed()) << tabs << " tabs";
        EXPECT_EQ(w.seen, 1) << tabs << " tabs";
        EXPECT_EQ(w.copies, 0) << tabs << " tabs";
        EXPECT_EQ(w.fixture.loginItems.registers, 0) << tabs << " tabs";
        EXPECT_EQ(w.fixture.notifier.authorizationRequests, 0) << tabs << " tabs";
    }
}

TEST(WelcomeKeys, EscClosesTheSheetAsGetStartedDoes) {
    WelcomeOnWindow w;
    ASSERT_TRUE(w.active);
    press(Qt::Key_Tab);
    press(Qt::Key_Escape);
    EXPECT_TRUE(w.closed()) << "an empty window is left";
    EXPECT_EQ(w.seen, 1);
}

TEST(WelcomeKeys, CtrlQQuitsFromTheSheet) {
    WelcomeOnWindow w;
    ASSERT_TRUE(w.active);
    press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(w.quits, 1);
}

TEST(WelcomeKeys, TheControlReachedByTabShowsARing) {
    WelcomeOnWindow w;
    ASSERT_TRUE(w.active);
    struct Case {
        const char* control;
        QWidget* widget;
        QPoint edge; // where the ring shows
    };
    const std::vector<Case> cases = {
        {"the launch switch", w.sheet->launchSwitch(), QPoint(1, w.sheet->launchSwitch()->height() / 2)},
        {"Get Started", w.sheet->getStartedButton(), QPoint(1, w.sheet->getStartedButton()->height() / 2)},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 10 && QApplication::focusWidget() != c.widget; ++i)
            press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), c.widget) << c.control;
        const QColor with = c.widget->grab().toImage().pixelColor(c.edge);
        press(Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), c.widget) << c.control;
        const QColor without = c.widget->grab().toImage().pixelColor(c.edge);
        EXPECT_NE(with, without) << c.control << " shows no ring";
    }
}

TEST(NewStackKeys, ReturnAfterTickingABoxCreatesTheStack) {
    test::StoreFixture fixture;
    auto store = fixture.makeStore();
    test::TempDir dir;
    NewStackSheet sheet(store, dir.path(),
                        {{"vite", "package.json", true}, {"node worker.js", "Procfile", false}});
    ASSERT_TRUE(activated(sheet));
    QCheckBox* worker = nullptr;
    for (auto* box : sheet.findChildren<QCheckBox*>())
        if (box->text() == "node worker.js") worker = box;
    ASSERT_TRUE(worker);
    QTest::mouseClick(worker, Qt::LeftButton, {}, QPoint(8, worker->height() / 2)); // on its box
    ASSERT_TRUE(worker->isChecked());
    press(Qt::Key_Return);
    EXPECT_FALSE(sheet.isVisible());
    ASSERT_EQ(store->stacks.get().size(), 1u);
    EXPECT_EQ(store->stacks.get()[0].commands.size(), 2u) << "Return ticked the box off again";
}

// The main window with its palette open on the one command "kill api".
struct PaletteOnAKill {
    test::ServicesFixture fixture{test::kLaunchingServices};
    std::shared_ptr<PortStore> store = fixture.makeStore();
    std::shared_ptr<MainViewModel> model = MainViewModel::create(store, false);
    std::unique_ptr<MainWindow> window;
    QPointer<PaletteSheet> view;
    bool ready = false;

    PaletteOnAKill() {
        ListeningPort api = test::devPort(4321, 3000, "node", "/home/dev/api");
        fixture.live(api);
        fixture.scan({api});
        WindowParts parts;
        addCommandPalette(parts);
        window = std::make_unique<MainWindow>(
            store, model, std::move(parts), [] { return QStringList(); }, [] {});
        window->resize(1080, 700);
        if (!activated(*window)) return;
        QTest::keyClick(window.get(), Qt::Key_K, Qt::ControlModifier);
        view = qobject_cast<PaletteSheet*>(window->paletteSheet());
        if (!view) return;
        QTest::keyClicks(QApplication::focusWidget(), "kill api");
        ready = view->list()->rows().size() == 1;
    }
};

TEST(PaletteKeys, ReturnAfterAClickThatArmsAKillConfirmsIt) {
    PaletteOnAKill p;
    ASSERT_TRUE(p.ready);
    QTest::mouseClick(p.view->list(), Qt::LeftButton, {}, p.view->list()->rowRect(0).center());
    ASSERT_TRUE(p.view->list()->rows()[0].armed);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(p.view->searchField()));
    press(Qt::Key_Return);
    QApplication::processEvents();
    p.fixture.executor.settle();
    EXPECT_FALSE(p.model->showPalette.get());
    EXPECT_EQ(p.fixture.processSignals.sent, (std::vector<std::pair<int32_t, int>>{{4321, SIGTERM}}));
}

// A held Return acts on its press only: the first hold arms the kill, the next runs it, once.
TEST(PaletteKeys, AHeldReturnArmsAKillAndOnlyTheNextPressRunsIt) {
    PaletteOnAKill p;
    ASSERT_TRUE(p.ready);
    const test::HeldKey enter{Qt::Key_Return, Qt::NoModifier, "\r", "Return"};
    const auto scan = test::scanWhatRuns(p.fixture, p.store->ports.get());

    test::hold(enter, scan);
    ASSERT_TRUE(p.model->showPalette.get() && p.view);
    EXPECT_TRUE(p.view->list()->rows()[0].armed);
    EXPECT_TRUE(p.fixture.processSignals.sent.empty());

    test::hold(enter, scan);
    EXPECT_FALSE(p.model->showPalette.get());
    EXPECT_EQ(p.fixture.processSignals.sent, (std::vector<std::pair<int32_t, int>>{{4321, SIGTERM}}));
}

struct OpenSettings {
    test::ServicesFixture fixture;
    std::shared_ptr<PortStore> store = fixture.makeStore();
    test::FakeDesktopHotKey hotKey{fixture.defaults, fixture.executor};
    SettingsWindow settings{{store, fixture.defaults, fixture.executor, hotKey.hotKey}};
    bool active = false;

    OpenSettings() {
        hotKey.hotKey.setUp();
        settings.show();
        active = QTest::qWaitForWindowActive(settings.window(), test::kPatienceMs);
    }
    QTabWidget* tabs() const { return settings.window()->findChild<QTabWidget*>(); }
    ShortcutSettingsPage* shortcutTab() const {
        tabs()->setCurrentIndex(1);
        return settings.window()->findChild<ShortcutSettingsPage*>();
    }
};

TEST(SettingsKeys, EscAndCtrlWCloseTheWindowOnceNoShortcutIsBeingRecorded) {
    struct Case {
        const char* keys;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Case& c : {Case{"Esc", Qt::Key_Escape, {}}, Case{"Ctrl+W", Qt::Key_W, Qt::ControlModifier}}) {
        OpenSettings s;
        ASSERT_TRUE(s.active) << c.keys;
        ShortcutSettingsPage* tab = s.shortcutTab();
        QTest::mouseClick(tab->recorderButton(), Qt::LeftButton);
        ASSERT_TRUE(tab->model().isRecording());
        press(Qt::Key_Escape); // ends the recording, and only that
        EXPECT_FALSE(tab->model().isRecording()) << c.keys;
        EXPECT_TRUE(s.settings.window()->isVisible()) << c.keys;
        press(c.key, c.modifiers);
        EXPECT_FALSE(s.settings.window()->isVisible()) << c.keys;
    }
}

// One size on every tab: a switch of tabs never has the desktop place or size the window again.
TEST(SettingsKeys, TheWindowKeepsOneSizeOnEveryTab) {
    OpenSettings s;
    ASSERT_TRUE(s.active);
    const QSize first = s.settings.window()->size();
    for (int tab : {1, 2, 0, 2}) {
        s.tabs()->setCurrentIndex(tab);
        QApplication::processEvents();
        EXPECT_EQ(s.settings.window()->size(), first) << "tab " << tab;
        EXPECT_EQ(s.settings.window()->minimumSize(), first) << "tab " << tab;
    }
}

// The window has no default action: Return after a click presses nothing again.
TEST(SettingsKeys, ReturnPressesNoFocusedSwitchOrButton) {
    OpenSettings s;
    ASSERT_TRUE(s.active);
    auto* launch = s.settings.window()->findChild<GeneralSettingsPage*>()->toggle("Launch at login");
    ASSERT_TRUE(launch);
    QTest::mouseClick(launch, Qt::LeftButton);
    press(Qt::Key_Return);
    EXPECT_EQ(s.fixture.loginItems.registers, 1);
    EXPECT_EQ(s.fixture.loginItems.unregisters, 0);

    ShortcutSettingsPage* tab = s.shortcutTab();
    QTest::mouseClick(tab->recorderButton(), Qt::LeftButton);
    press(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_FALSE(tab->model().isRecording());
    press(Qt::Key_Return);
    EXPECT_FALSE(tab->model().isRecording()) << "Return started another recording";
    EXPECT_TRUE(s.settings.window()->isVisible());
}

// On X11 a combination another program holds goes to that program before any window sees it: the
// recorder takes the whole keyboard while it records, so the combination comes to it and is told
// taken, as the panel's recorder (a popup, holding the keyboard) tells it.
TEST(SettingsKeys, ACombinationAnotherProgramHoldsIsToldTakenNotWaitedFor) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "about an X server's key grabs";
    test::OtherClientGrab other('j', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
    ASSERT_TRUE(other.holds());
    OpenSettings s;
    ASSERT_TRUE(s.active);
    s.hotKey.desktop.heldByOthers = {"\u2325\u2318J"};
    ShortcutSettingsPage* tab = s.shortcutTab();
    QTest::mouseClick(tab->recorderButton(), Qt::LeftButton);
    ASSERT_TRUE(tab->model().isRecording());
    // Through the X server, as a keyboard would.
    ASSERT_EQ(test::runProgram("/usr/bin/xdotool", {"key", "ctrl+alt+j"}).exitStatus, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tab->model().isRecording(); }, test::kPatienceMs))
        << "the recorder is still waiting";
    EXPECT_EQ(tab->footerText().toStdString(), "Ctrl+Alt+J is already used by another app.");
}

// A recording waits for keys typed into the recorder. Typed in another of the app's windows,
// they go there and are not recorded; back in the recorder, it listens again.
TEST(SettingsKeys, ARecordingTakesNoKeysTypedInAnotherWindowOfTheApp) {
    OpenSettings s;
    ASSERT_TRUE(s.active);
    ShortcutSettingsPage* tab = s.shortcutTab();
    QTest::mouseClick(tab->recorderButton(), Qt::LeftButton);
    ASSERT_TRUE(tab->model().isRecording());
    const std::vector<std::string> callsBefore = s.hotKey.desktop.calls;

    QWidget other;
    auto* field = new QLineEdit(&other);
    new QVBoxLayout(&other);
    other.layout()->addWidget(field);
    ASSERT_TRUE(activated(other));
    field->setFocus();
    press(Qt::Key_A);
    press(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(field->text().toStdString(), "ak"); // Ctrl+Alt types as AltGr does
    EXPECT_TRUE(tab->model().isRecording());
    EXPECT_EQ(s.hotKey.desktop.calls, callsBefore) << "a key of another window was registered";

    ASSERT_TRUE(activated(*s.settings.window()));
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(tab->recorderButton()));
    press(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(tab->model().isRecording());
    EXPECT_EQ(tab->keycaps(), (QStringList{"Ctrl", "Alt", "K"}));
}

// On X11 the recorder takes the whole keyboard while it listens (above); once another program is
// the active one, the keys typed there reach it, and none is recorded or registered.
TEST(SettingsKeys, ARecordingTakesNoKeysFromAnotherProgram) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "about an X server's key grabs";
    OpenSettings s;
    ASSERT_TRUE(s.active);
    ShortcutSettingsPage* tab = s.shortcutTab();
    QTest::mouseClick(tab->recorderButton(), Qt::LeftButton);
    ASSERT_TRUE(tab->model().isRecording());
    const std::vector<std::string> callsBefore = s.hotKey.desktop.calls;

    test::OtherClientWindow other;
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.mapped(); }, test::kPatienceMs));
    // As a window manager gives it the keyboard on a click.
    const std::string id = std::to_string(other.id());
    ASSERT_EQ(test::runProgram("/usr/bin/xdotool", {"windowfocus", "--sync", id}).exitStatus, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s.settings.window()->isActiveWindow(); }, test::kPatienceMs));
    QApplication::processEvents(); // the event loop runs on, and sends what the deactivation asked of the
                                   // server
    ASSERT_EQ(test::runProgram("/usr/bin/xdotool", {"key", "a", "ctrl+alt+j", "ctrl+s"}).exitStatus, 0);
    // Modifiers count: A; Ctrl, Alt, J; Ctrl, S.
    EXPECT_TRUE(QTest::qWaitFor([&] { return other.keyPresses() >= 6; }, test::kPatienceMs))
        << "the other program got " << other.keyPresses() << " of the 6 key presses";
    QApplication::processEvents();
    EXPECT_TRUE(tab->model().isRecording());
    EXPECT_EQ(s.hotKey.desktop.calls, callsBefore) << "a key of another program was registered";

    // Back in the settings window, the recorder has the keys again.
    const std::string settings = std::to_string(s.settings.window()->winId());
    ASSERT_EQ(test::runProgram("/usr/bin/xdotool", {"windowfocus", "--sync", settings}).exitStatus, 0);
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.settings.window(), test::kPatienceMs));
    ASSERT_EQ(test::runProgram("/usr/bin/xdotool", {"key", "ctrl+alt+k"}).exitStatus, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tab->model().isRecording(); }, test::kPatienceMs));
    EXPECT_EQ(tab->keycaps(), (QStringList{"Ctrl", "Alt", "K"}));
    EXPECT_EQ(other.keyPresses(), 6);
}

} // namespace
} // namespace quaymark
