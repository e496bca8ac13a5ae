// The store fixture first: Qt's keywords would otherwise clash with its members.
#include "support/services_fixture.h"

#include "integrations/about_settings_model.h"
#include "integrations/about_settings_page.h"
#include "integrations/general_settings_page.h"
#include "integrations/shortcut_settings_page.h"
#include "platform/json_file_defaults.h"
#include "platform/linux/hot_key_back_ends.h"
#include "support/fake_hot_key_back_end.h"
#include "support/patience.h"
#include "support/temp_dir.h"
#include "ui/kit/widgets/switch_toggle.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace quaymark {
namespace {

using test::ServicesFixture;

// The inner block destroys the page and its defaults before the file is read again, so the
// toggles' writes must already be on disk by then.
TEST(GeneralSettingsPage, TogglesWriteTheConfigFileAndSurviveARestart) {
    test::TempDir config;
    ServicesFixture f;
    auto store = f.makeStore();
    const auto file = config.path() / "defaults.json";
    {
        JsonFileDefaults defaults(file);
        GeneralSettingsPage view(
            store, defaults, f.executor, [] {}, nullptr);
        auto* atLaunch = view.toggle(GeneralSettingsModel::showWindowAtLaunchTitle);
        auto* previews = view.toggle(GeneralSettingsModel::webPreviewsTitle);
        ASSERT_TRUE(atLaunch && previews);
        EXPECT_TRUE(atLaunch->isChecked());
        EXPECT_TRUE(previews->isChecked());
        // The page's height is pinned at 440.
        EXPECT_EQ(view.height(), 440);
        // Unchecks show-at-launch. The system-processes toggle writes to the store's showAll
        // rather than to the file.
        QTest::mouseClick(atLaunch, Qt::LeftButton);
        QTest::mouseClick(view.toggle(GeneralSettingsModel::systemProcessesTitle), Qt::LeftButton);
        EXPECT_TRUE(store->showAll.get());
    }
    JsonFileDefaults reread(file);
    EXPECT_EQ(reread.boolean(GeneralSettingsModel::showWindowAtLaunchKey), false);
    // Web previews were never touched, so the file holds no entry under that key.
    EXPECT_EQ(reread.object(GeneralSettingsModel::showWebPreviewsKey), std::nullopt);
    GeneralSettingsPage again(
        store, reread, f.executor, [] {}, nullptr);
    EXPECT_FALSE(again.toggle(GeneralSettingsModel::showWindowAtLaunchTitle)->isChecked());
}

// The hot key sits on a fake back end that reports one shortcut as held by others. The footer
// check below expects the recorded Ctrl+Alt+J to meet that refusal.
TEST(ShortcutSettingsPage, RecorderSwallowsKeysAndKeepsItsMessageLocal) {
    ServicesFixture f;
    auto store = f.makeStore();
    test::FakeHotKeyBackEnd::State desktop;
    desktop.heldByOthers = {"\u2325\u2318J"};
    // The back end reads the desktop state it is given, and a later test changes that state after
    // setUp and sees the change.
    GlobalHotKey hotKey(f.defaults, f.executor, std::make_unique<test::FakeHotKeyBackEnd>(desktop), nullptr);
    hotKey.setUp();

    QWidget window;
    // The line edit competes for the keys. It holds the focus first, so any key the recorder lets
    // through would land in its text.
    auto* field = new QLineEdit(&window);
    auto* view = new ShortcutSettingsPage(hotKey, &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, test::kPatienceMs));
    field->setFocus();
    EXPECT_EQ(view->footerText(), ShortcutSettingsModel::hint);

    // The recorder listens while it holds the keys.
    QTest::mouseClick(view->recorderButton(), Qt::LeftButton);
    view->recorderButton()->setFocus();
    QTest::keyClick(view->recorderButton(), Qt::Key_A);
    QTest::keyClick(view->recorderButton(), Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    // Both key presses were swallowed by the recorder, so the field stays empty.
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(view->footerText(), "Ctrl+Alt+J is already used by another app.");
    // The refusal shows only in the page's footer: the store's error stays empty and the keycaps
    // keep the default Ctrl, Alt, P.
    EXPECT_EQ(store->error.get(), std::nullopt);
    EXPECT_EQ(view->keycaps(), (QStringList{"Ctrl", "Alt", "P"}));

    // Recording ends when the tab goes away; keys reach the window again.
    QTest::mouseClick(view->recorderButton(), Qt::LeftButton);
    EXPECT_TRUE(view->model().isRecording());
    view->hide();
    // Hiding the page stops the recording, so the next key reaches the field as an "a".
    EXPECT_FALSE(view->model().isRecording());
    QTest::keyClick(field, Qt::Key_A);
    EXPECT_EQ(field->text(), "a");
}

// The shown tab on a desktop where nothing takes global shortcuts: no keys in the button, the
// footer says what to do instead, and a recording ends in the real reason.
TEST(ShortcutSettingsPage, WithoutAShortcutServiceTheTabSaysWhatToDo) {
    ServicesFixture f;
    // NoHotKey stands for a desktop with no global-shortcut service. The button then shows "No
    // shortcut" and no keycaps.
    GlobalHotKey hotKey(f.defaults, f.executor, std::make_unique<NoHotKey>(), nullptr);
    hotKey.setUp();

    QWidget window;
    new QLineEdit(&window); // something else that could hold the keys
    auto* view = new ShortcutSettingsPage(hotKey, &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, test::kPatienceMs));
    QStringList label;
    for (auto* text : view->recorderButton()->findChildren<QLabel*>())
        if (text->isVisible()) label << text->text();
    EXPECT_EQ(label, QStringList{"No shortcut"});
    EXPECT_EQ(view->keycaps(), QStringList());
    // The two footer texts use different Unicode joiners and non-breaking characters to hold the
    // command together. The comparison is exact, so those characters must match.
    EXPECT_EQ(
        view->footerText(),
        "This desktop has no service for global shortcuts. To open the panel with a key, add a shortcut "
        "for the command quaymark --\u2060toggle-\u2060panel in the desktop's keyboard settings.");

    QTest::mouseClick(view->recorderButton(), Qt::LeftButton);
    view->recorderButton()->setFocus();
    QTest::keyClick(view->recorderButton(), Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    // The recording ends at the first chord, and the footer gives the reason instead of the taken
    // message.
    EXPECT_FALSE(view->model().isRecording());
    EXPECT_EQ(
        view->footerText(),
        "Ctrl+Alt+J can't be set: this desktop has no service for global shortcuts. Add it for the "
        "command quaymark\u00A0\u2011\u2011toggle\u2011panel in the desktop's keyboard settings instead.");
}

// A desktop service that takes the keys after the tab was built (the session bus answered late):
// the tab follows.
TEST(ShortcutSettingsPage, FollowsWhatTheDesktopMakesOfTheKeys) {
    ServicesFixture f;
    test::FakeHotKeyBackEnd::State desktop;
    // The service is missing at setUp, so the page starts with no keycaps.
    desktop.available = false;
    GlobalHotKey hotKey(f.defaults, f.executor, std::make_unique<test::FakeHotKeyBackEnd>(desktop), nullptr);
    hotKey.setUp();
    ShortcutSettingsPage view(hotKey);
    view.show();
    EXPECT_EQ(view.keycaps(), QStringList());
    desktop.available = true;
    // The desktop becomes available, and a successful update is enough for the page to show the
    // keys and the hint; the page is not rebuilt.
    EXPECT_TRUE(hotKey.update(GlobalHotKey::Shortcut::defaultShortcut()));
    EXPECT_EQ(view.keycaps(), (QStringList{"Ctrl", "Alt", "P"}));
    EXPECT_EQ(view.footerText(), ShortcutSettingsModel::hint);
}

TEST(AboutSettingsPage, ShowsTheBuildsVersion) {
    AboutSettingsPage view;
    // findChild matches by object name, so the labels must carry the version text and the tagline
    // as their object names.
    EXPECT_TRUE(view.findChild<QLabel*>(QString::fromStdString(AboutSettings::versionText())));
    EXPECT_TRUE(view.findChild<QLabel*>(AboutSettings::tagline));
}

} // namespace
} // namespace quaymark
