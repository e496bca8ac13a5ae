/*
 * Tests WelcomeModel without widgets. WelcomeFixture builds the model over a ServicesFixture store
 * and gives it counters for its three callbacks. The tests then drive the model and read back its
 * button titles, row descriptions and shortcut keycaps. The shortcut row's text depends on both
 * the tray flag and the hot-key registration state, and launch-at-login is checked against the
 * fixture's fake login items.
 */
#include "integrations/welcome_model.h"
#include "support/services_fixture.h"

#include <gtest/gtest.h>

namespace quaymark {
namespace {

using test::ServicesFixture;

// The three Services callbacks are, in order, copy install, get started and the permission ask;
// each one only bumps its counter.
struct WelcomeFixture : ServicesFixture {
    int copies = 0, dones = 0, asks = 0;
    std::unique_ptr<WelcomeModel> model;

    WelcomeFixture() {
        makeStore();
        model = std::make_unique<WelcomeModel>(
            store, std::vector<std::string>{"Ctrl", "Alt", "P"},
            WelcomeModel::Services{[this] { ++copies; }, [this] { ++dones; }, [this] { ++asks; }});
    }
};

TEST(WelcomeModel, AllowAsksOnceAndCopyStaysCopied) {
    WelcomeFixture f;
    EXPECT_EQ(f.model->allowTitle(), "Allow");
    EXPECT_EQ(f.model->copyTitle(), "Copy Install");
    // The second allow makes no second request: after the first, the button reads Asked and stays
    // disabled.
    f.model->allow();
    f.model->allow();
    EXPECT_EQ(f.asks, 1);
    EXPECT_EQ(f.model->allowTitle(), "Asked");
    EXPECT_FALSE(f.model->allowEnabled());

    f.model->copyInstall();
    // Moves the fixture's executor a minute on between the two copies. Both copies still reach the
    // callback, and the title still reads Copied afterwards.
    f.executor.advance(std::chrono::minutes(1));
    f.model->copyInstall();
    EXPECT_EQ(f.copies, 2);
    EXPECT_EQ(f.model->copyTitle(), "Copied");

    f.model->getStarted();
    EXPECT_EQ(f.dones, 1);
}

// Without a tray the sheet must not promise the tray panel.
TEST(WelcomeModel, WithNoTrayTheShortcutRowSaysHowToReachThePanel) {
    WelcomeFixture f;
    const auto& rows = WelcomeModel::rows();
    // rows[0] is the shortcut row. The loop below shows that the tray flag changes no other row,
    // and clearing the flag brings back the row's own text.
    EXPECT_EQ(f.model->description(rows[0]), "Press the shortcut in any app to open the tray panel.");
    f.model->setTrayMissing(true);
    EXPECT_EQ(f.model->description(rows[0]),
              "No system tray found: use quaymark --toggle-panel or the shortcut to open the panel.");
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_EQ(f.model->description(rows[i]), rows[i].description) << rows[i].title;
    f.model->setTrayMissing(false);
    EXPECT_EQ(f.model->description(rows[0]), rows[0].description);
}

// The shortcut's row promises the keys only where the desktop took them; otherwise it says why and
// how the panel is reached instead, with or without a tray.
TEST(WelcomeModel, TheShortcutRowPromisesOnlyKeysThatWork) {
    using R = HotKeyRegistration;
    const std::vector<std::string> keys{"Ctrl", "Alt", "P"};
    // Keycaps are listed only for pending and registered. Taken names the keys and points to
    // Settings, and noService gives the same shared text with or without a tray.
    struct Case {
        R registration;
        bool trayMissing;
        std::vector<std::string> caps;
        std::string description;
    } cases[] = {
        {R::pending, false, keys, "Press the shortcut in any app to open the tray panel."},
        {R::registered, true, keys,
         "No system tray found: use quaymark --toggle-panel or the shortcut to open the panel."},
        {R::taken,
         false,
         {},
         "Ctrl+Alt+P is already used by another app. Choose another shortcut in Settings."},
        {R::noService, false, {}, shortcut_texts::kNoService},
        {R::noService, true, {}, shortcut_texts::kNoService},
    };
    // A fresh fixture for each case keeps one case's tray flag or registration from carrying into
    // the next.
    for (const auto& c : cases) {
        WelcomeFixture f;
        f.model->setTrayMissing(c.trayMissing);
        f.model->setShortcut({keys, c.registration});
        EXPECT_EQ(f.model->shortcutCaps(), c.caps) << int(c.registration);
        EXPECT_EQ(f.model->description(WelcomeModel::rows()[0]), c.description) << int(c.registration);
    }
}

TEST(WelcomeModel, LaunchAtLoginFollowsTheStore) {
    struct Case {
        const char* name;
        LoginItems::Status afterRegister;
        std::optional<std::string> failure;
        bool shown;
        int approvalPages;
    } cases[] = {
        {"enabled", LoginItems::Status::enabled, std::nullopt, true, 0},
        {"needs approval", LoginItems::Status::requiresApproval, std::nullopt, false, 1},
        {"fails", LoginItems::Status::enabled, "denied", false, 0},
    };
    // Turning the switch on registers with the fake login items. The switch reads on only when the
    // status is enabled and no failure is set; needing approval opens the approval page once.
    for (const auto& c : cases) {
        WelcomeFixture f;
        f.loginItems.afterRegister = c.afterRegister;
        f.loginItems.failure = c.failure;
        f.model->setLaunchAtLogin(true);
        EXPECT_EQ(f.model->launchAtLogin(), c.shown) << c.name;
        EXPECT_EQ(f.loginItems.approvalPagesOpened, c.approvalPages) << c.name;
    }
}

} // namespace
} // namespace quaymark
