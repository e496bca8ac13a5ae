// The store fixture first: Qt's keywords would otherwise clash with its members.
#include "store/actions_fixture.h"

#include "integrations/about_settings_model.h"
#include "integrations/about_settings_view.h"
#include "integrations/general_settings_view.h"
#include "integrations/switch_toggle.h"
#include "platform/json_file_defaults.h"
#include "support/temp_dir.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace quaymark {
namespace {

using test::ActionsFixture;

// The same check as the page test, over GeneralSettingsView and ActionsFixture. The inner block
// ends the view and its defaults before the file is read back.
TEST(GeneralSettingsView, TogglesWriteTheConfigFileAndSurviveARestart) {
    test::TempDir config;
    ActionsFixture f;
    auto store = f.makeStore();
    const auto file = config.path() / "defaults.json";
    {
        JsonFileDefaults defaults(file);
        GeneralSettingsView view(
            store, defaults, f.executor, [] {}, nullptr);
        auto* atLaunch = view.toggle(GeneralSettingsModel::showWindowAtLaunchTitle);
        auto* previews = view.toggle(GeneralSettingsModel::webPreviewsTitle);
        ASSERT_TRUE(atLaunch && previews);
        EXPECT_TRUE(atLaunch->isChecked());
        EXPECT_TRUE(previews->isChecked());
        EXPECT_EQ(view.height(), 440);
        QTest::mouseClick(atLaunch, Qt::LeftButton);
        QTest::mouseClick(view.toggle(GeneralSettingsModel::systemProcessesTitle), Qt::LeftButton);
        // The system-processes toggle changes the store's showAll, not the file.
        EXPECT_TRUE(store->showAll.get());
    }
    JsonFileDefaults reread(file);
    EXPECT_EQ(reread.boolean(GeneralSettingsModel::showWindowAtLaunchKey), false);
    // Web previews were left alone, so no entry for them was written.
    EXPECT_EQ(reread.object(GeneralSettingsModel::showWebPreviewsKey), std::nullopt);
    GeneralSettingsView again(
        store, reread, f.executor, [] {}, nullptr);
    EXPECT_FALSE(again.toggle(GeneralSettingsModel::showWindowAtLaunchTitle)->isChecked());
}

TEST(AboutSettingsView, ShowsTheBuildsVersion) {
    AboutSettingsView view;
    // findChild looks up by object name, so both labels must be named after the text they show.
    EXPECT_TRUE(view.findChild<QLabel*>(QString::fromStdString(AboutSettings::versionText())));
    EXPECT_TRUE(view.findChild<QLabel*>(AboutSettings::tagline));
}

} // namespace
} // namespace quaymark
