/*
 * Tests GeneralSettingsModel over the shared services fixture: the sections it shows and its
 * height, how its toggles read and write defaults or the store, and the timed "Copied" title of
 * the install-command button. Every model is built on the fixture's store, defaults and manual
 * executor, so time passes only when a test advances the executor.
 */
#include "integrations/general_settings_model.h"
#include "support/services_fixture.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace quaymark {
namespace {

using test::ServicesFixture;
using Section = GeneralSettingsModel::Section;

struct GeneralFixture : ServicesFixture {
    int copies = 0;
    // Builds a fresh model on each call, creating the store first if the fixture has none. The
    // copy service only counts presses in copies, and updates decides whether an updates section
    // exists.
    std::unique_ptr<GeneralSettingsModel> model(bool updates = false) {
        if (!store) makeStore();
        return std::make_unique<GeneralSettingsModel>(
            store, defaults, executor, GeneralSettingsModel::Services{[this] { ++copies; }, updates});
    }
};

TEST(GeneralSettingsModel, UpdatesSectionSecondAndTheTallerTab) {
    GeneralFixture f;
    EXPECT_EQ(f.model(false)->height(), 440);
    EXPECT_EQ(f.model(false)->sections(),
              (std::vector<Section>{Section::launch, Section::webPreviews, Section::systemProcesses,
                                    Section::commandLine}));
    // Turning updates on inserts the updates section second and raises the height from 440 to 540.
    EXPECT_EQ(f.model(true)->height(), 540);
    EXPECT_EQ(f.model(true)->sections()[1], Section::updates);
}

TEST(GeneralSettingsModel, StoredTogglesCountAsOnUnlessAStoredFalse) {
    struct Case {
        const char* name;
        std::optional<Defaults::Value> stored;
        bool on;
    } cases[] = {
        {"absent", std::nullopt, true}, {"true", true, true},      {"false", false, false},
        {"a number", 0, true},          {"a text", "false", true},
    };
    // Only a stored boolean false turns a toggle off. An absent key, the number 0 and the text
    // "false" all read as on.
    for (const auto& c : cases) {
        GeneralFixture f;
        if (c.stored) {
            f.defaults.set(GeneralSettingsModel::showWindowAtLaunchKey, *c.stored);
            f.defaults.set(GeneralSettingsModel::showWebPreviewsKey, *c.stored);
        }
        auto model = f.model();
        EXPECT_EQ(model->showWindowAtLaunch(), c.on) << c.name;
        EXPECT_EQ(model->showWebPreviews(), c.on) << c.name;
    }
    GeneralFixture f;
    auto model = f.model();
    // Setters write plain booleans to defaults, which the getters then read back.
    model->setShowWindowAtLaunch(false);
    model->setShowWebPreviews(false);
    EXPECT_EQ(f.defaults.boolean(GeneralSettingsModel::showWindowAtLaunchKey), false);
    EXPECT_EQ(f.defaults.boolean(GeneralSettingsModel::showWebPreviewsKey), false);
    EXPECT_FALSE(model->showWindowAtLaunch());
}

TEST(GeneralSettingsModel, StoreTogglesGoThroughTheStore) {
    GeneralFixture f;
    auto model = f.model();
    EXPECT_FALSE(model->showSystemProcesses());
    model->setShowSystemProcesses(true);
    // showSystemProcesses is the store's showAll flag, and launchAtLogin goes through the fake
    // login items.
    EXPECT_TRUE(f.store->showAll.get());
    model->setLaunchAtLogin(true);
    EXPECT_EQ(f.loginItems.registers, 1);
    EXPECT_TRUE(model->launchAtLogin());
}

TEST(GeneralSettingsModel, CopiedEndsOneAndAHalfSecondsAfterTheFirstPress) {
    GeneralFixture f;
    auto model = f.model();
    int changes = 0;
    model->onChange = [&] { ++changes; };
    model->copyInstallCommand();
    f.executor.advance(1s);
    // A second press while "Copied" shows copies again but does not move the deadline. The title
    // goes back 1.5 s after the first press, 499 ms plus 1 ms after this point.
    model->copyInstallCommand();
    EXPECT_EQ(f.copies, 2);
    EXPECT_EQ(model->copyTitle(), "Copied");
    f.executor.advance(499ms);
    EXPECT_EQ(model->copyTitle(), "Copied");
    f.executor.advance(1ms);
    EXPECT_EQ(model->copyTitle(), "Copy Install Command");
    // Over both presses and the reset, onChange fires exactly once.
    EXPECT_EQ(changes, 1);
    // A reset due after the model is gone does nothing.
    model->copyInstallCommand();
    model.reset();
    f.executor.advance(2s);
}

} // namespace
} // namespace quaymark
