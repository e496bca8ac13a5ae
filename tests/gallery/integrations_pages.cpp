// The welcome sheet and the settings window's tabs, from a fixture store.

#include "gallery.h"

#include "async/manual_executor.h"
#include "integrations/about_settings_page.h"
#include "integrations/general_settings_page.h"
#include "integrations/shortcut_settings_page.h"
#include "integrations/update_settings_page.h"
#include "integrations/welcome_sheet.h"
#include "platform/defaults.h"
#include "platform/linux/hot_key_back_ends.h"
#include "store/fixture_store.h"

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

QWidget* welcome(bool used, bool trayMissing = false) {
    Fixture& f = fixture();
    f.store.setLaunchAtLogin(used);
    auto* sheet = new WelcomeSheet(f.store.store(), {"Ctrl", "Alt", "P"}, {}, false);
    if (used) {
        sheet->allowButton()->click();
        sheet->copyButton()->click();
    }
    sheet->setTrayMissing(trayMissing);
    return sheet;
}

const Registration welcomeFirst{"welcome-sheet", [] { return welcome(false); }};
const Registration welcomeUsed{"welcome-sheet-used", [] { return welcome(true); }};
const Registration welcomeNoTray{"welcome-sheet-no-tray", [] { return welcome(false, true); }};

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

// The Shortcut tab idle, recording, and after a combination the desktop would not give.
QWidget* shortcuts() {
    static ManualExecutor executor;
    static InMemoryDefaults defaults;
    static GlobalHotKey hotKey{defaults, executor, std::make_unique<NoHotKey>(), nullptr};
    auto* sheet = new Sheet;
    for (int state = 0; state < 3; ++state) {
        auto* view = new ShortcutSettingsPage(hotKey);
        view->setFixedWidth(480);
        if (state > 0) view->recorderButton()->click();
        if (state == 2) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier,
                            QStringLiteral("j"));
            QCoreApplication::sendEvent(view->recorderButton(), &press);
        }
        sheet->addRow(QStringList{"Idle", "Recording", "Taken combination"}[state], {view});
    }
    return sheet;
}

const Registration settingsShortcut{"settings-shortcut", shortcuts};
const Registration settingsAbout{"settings-about", [] { return tab(new AboutSettingsPage); }};

} // namespace

} // namespace quaymark::gallery
