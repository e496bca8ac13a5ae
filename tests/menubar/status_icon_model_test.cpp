#include "platform/defaults.h"
#include "ui/menubar/app_commands_model.h"
#include "ui/menubar/status_icon_model.h"

#include <gtest/gtest.h>

using namespace quaymark;

TEST(StatusIconModel, TooltipListsStoppedPortsAscending) {
    struct Case {
        std::set<int64_t> down;
        bool alert;
        const char* tooltip;
        const char* trayToolTip;
    };
    const std::vector<Case> cases = {
        {{}, false, "Quaymark", "Quaymark"},
        {{5432}, true, "Stopped: port 5432", "Quaymark — a watched port stopped\nStopped: port 5432"},
        {{8080, 3000},
         true,
         "Stopped: ports 3000, 8080",
         "Quaymark — a watched port stopped\nStopped: ports 3000, 8080"},
    };
    for (const auto& c : cases) {
        auto model = StatusIconModel::forDownPorts(c.down);
        EXPECT_EQ(model.alert, c.alert) << c.tooltip;
        EXPECT_EQ(model.tooltip, c.tooltip);
        EXPECT_EQ(model.trayToolTip(), c.trayToolTip);
        EXPECT_EQ(model.width, c.alert ? 20 : 18);
        EXPECT_EQ(model.accessibleName, c.alert ? "Quaymark — a watched port stopped" : "Quaymark");
        EXPECT_EQ(model.themeIconName,
                  c.alert ? "org.quaymark.Quaymark-alert-symbolic" : "org.quaymark.Quaymark-symbolic");
    }
}

TEST(AppCommands, UpdateCommandOnlyWhenConfigured) {
    auto plain = appCommands(false);
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[0], (AppCommand{AppCommand::Kind::showMainWindow, "Show Quaymark Window", "Ctrl+0"}));
    EXPECT_EQ(plain[1].shortcut, "Ctrl+,");
    EXPECT_EQ(plain[2], (AppCommand{AppCommand::Kind::quit, "Quit Quaymark", "Ctrl+Q"}));
    auto configured = appCommands(true);
    ASSERT_EQ(configured.size(), 4u);
    EXPECT_EQ(configured[0].text, "Check for Updates…");
}

TEST(AppCommands, OnlyAStoredFalseKeepsTheWindowClosedAtLaunch) {
    struct Case {
        const char* what;
        std::optional<nlohmann::json> stored;
        bool shows;
    };
    const std::vector<Case> cases = {
        {"absent", std::nullopt, true}, {"false", false, false}, {"true", true, true},
        {"a text", "false", true},      {"a number", 0, true},
    };
    for (const auto& c : cases) {
        InMemoryDefaults defaults;
        if (c.stored) defaults.set("showWindowAtLaunch", *c.stored);
        EXPECT_EQ(showsWindowAtLaunch(defaults), c.shows) << c.what;
    }
}
