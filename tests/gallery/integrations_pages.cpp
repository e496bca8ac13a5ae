// The welcome sheet and the settings window's tabs, from a fixture store.

#include "gallery.h"

#include "async/manual_executor.h"
#include "integrations/about_settings_page.h"
#include "integrations/general_settings_page.h"
#include "integrations/shortcut_settings_page.h"
#include "integrations/update_settings_page.h"
#include "integrations/welcome_sheet.h"
#include "platform/defaults.h"
#include "store/fixture_store.h"
#include "support/fake_hot_key_back_end.h"
#include "ui/kit/widgets/qt_key_event.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>

#include <deque>

namespace quaymark::gallery {

namespace {

struct Fixture {
    ManualExecutor executor;
    InMemoryDefaults defaults; // the settings' own keys
    FixtureStore store{executor, executor.clock()};
};

// Fixtures live as long as the gallery: the views observe their stores.
Fixture& fixture() {
    static std::deque<Fixture> fixtures;
    return fixtures.emplace_back();
}

QWidget* welcome(bool used, bool trayMissing = false,
                 HotKeyRegistration registration = HotKeyRegistration::registered) {
    Fixture& f = fixture();
    f.store.setLaunchAtLogin(used);
    auto* sheet = new WelcomeSheet(f.store.store(), {"Ctrl", "Alt", "P"}, {}, false);
    if (used) {
        sheet->allowButton()->click();
        sheet->copyButton()->click();
    }
    sheet->setTrayMissing(trayMissing);
    sheet->setShortcut({{"Ctrl", "Alt", "P"}, registration});
    return sheet;
}

const Registration welcomeFirst{"welcome-sheet", [] { return welcome(false); }};
const Registration welcomeUsed{"welcome-sheet-used", [] { return welcome(true); }};
const Registration welcomeNoTray{"welcome-sheet-no-tray", [] { return welcome(false, true); }};
const Registration welcomeNoService{"welcome-sheet-no-shortcut-service",
                                    [] { return welcome(false, false, HotKeyRegistration::noService); }};
const Registration welcomeTaken{"welcome-sheet-shortcut-taken",
                                [] { return welcome(false, false, HotKeyRegistration::taken); }};

// A settings tab at the window's width.
QWidget* tab(QWidget* content) {
    content->setFixedWidth(480);
    return content;
}

QWidget* general(bool changed, bool updates = false) {
    Fixture& f = fixture();
    if (changed) {
        f.store.setLaunchAtLogin(true);
        f.store->showAll = true;
        f.defaults.set("showWebPreviews", false);
    }
    static Updater updater;
    updater.controller = std::make_shared<NullUpdaterController>();
    auto* view = new GeneralSettingsPage(
        f.store.store(), f.defaults, f.executor, [] {}, updates ? new UpdateSettingsPage(updater) : nullptr);
    if (changed) view->copyButton()->click();
    return tab(view);
}

const Registration settingsGeneral{"settings-general", [] { return general(false); }};
const Registration settingsGeneralChanged{"settings-general-changed", [] { return general(true); }};
const Registration settingsGeneralUpdates{"settings-general-updates", [] { return general(false, true); }};

// A desktop for the Shortcut tab: one where another app holds Ctrl+Alt+J, or one where nothing
// takes shortcuts; kept for the life of the gallery.
GlobalHotKey& desktopHotKey(bool service) {
    static ManualExecutor executor;
    static std::deque<InMemoryDefaults> defaults;
    static std::deque<test::FakeDesktopHotKey> desktops;
    auto& desktop = desktops.emplace_back(defaults.emplace_back(), executor);
    desktop.desktop.heldByOthers = {"⌥⌘J"};
    desktop.desktop.available = service;
    desktop.hotKey.setUp();
    return desktop.hotKey;
}

// The Shortcut tab idle, recording, and after a combination the desktop would not give; without a
// shortcut service, idle and after a recording.
QWidget* shortcuts(bool service) {
    GlobalHotKey& hotKey = desktopHotKey(service);
    auto* sheet = new Sheet;
    const QStringList captions = service ? QStringList{"Idle", "Recording", "Taken combination"}
                                         : QStringList{"No shortcut service", "After a recording"};
    for (int row = 0; row < captions.size(); ++row) {
        const bool recorded = row == captions.size() - 1 && row > 0;
        auto* view = new ShortcutSettingsPage(hotKey);
        view->setFixedWidth(480);
        if (row > 0) view->recorderButton()->click();
        if (recorded) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier,
                            QStringLiteral("j"));
            view->capture(keyEventFrom(press)); // as the focused recorder of an active window takes it
        }
        sheet->addRow(captions[row], {view});
    }
    return sheet;
}

const Registration settingsShortcut{"settings-shortcut", [] { return shortcuts(true); }};
const Registration settingsShortcutNoService{"settings-shortcut-no-shortcut-service",
                                             [] { return shortcuts(false); }};
const Registration settingsAbout{"settings-about", [] { return tab(new AboutSettingsPage); }};

} // namespace

} // namespace quaymark::gallery
