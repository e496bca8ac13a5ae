#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "ui/menubar/tray_desktop.h"

#include <gtest/gtest.h>

using namespace quaymark;
using quaymark::test::ScopedEnv;
using quaymark::test::TempDir;

// Plasma's files are read from the user's configuration folder on KDE only; our symbolic icon counts
// as installed once it lies under hicolor in a data folder a tray searches.
TEST(TrayDesktop, ReadsPlasmasFilesOnKdeAndFindsTheInstalledSymbolicIcon) {
    TempDir home;
    home.write("config/plasmarc", "[Theme]\nname=breeze-dark\n");
    home.write("config/kdeglobals", "[Colors:Window]\nBackgroundNormal=239,240,241\n");
    ScopedEnv config("XDG_CONFIG_HOME", (home / "config").c_str());
    ScopedEnv data("XDG_DATA_HOME", (home / "data").c_str());
    ScopedEnv dataDirs("XDG_DATA_DIRS", (home / "system").c_str());

    {
        ScopedEnv desktop("XDG_CURRENT_DESKTOP", "KDE");
        const TrayDesktop kde = readTrayDesktop();
        EXPECT_EQ(kde.currentDesktop, "KDE");
        EXPECT_EQ(trayBarLook(kde), Look::dark) << "Plasma's dark style over a light scheme";
    }
    {
        ScopedEnv desktop("XDG_CURRENT_DESKTOP", "XFCE");
        const TrayDesktop xfce = readTrayDesktop();
        EXPECT_TRUE(xfce.plasmarc.empty());
        EXPECT_TRUE(xfce.kdeglobals.empty());
    }

    EXPECT_FALSE(symbolicIconInstalled("org.quaymark.Quaymark-symbolic"));
    home.write("system/icons/hicolor/symbolic/apps/org.quaymark.Quaymark-symbolic.svg", "<svg/>");
    EXPECT_TRUE(symbolicIconInstalled("org.quaymark.Quaymark-symbolic"));
    EXPECT_FALSE(symbolicIconInstalled("org.quaymark.Quaymark-alert-symbolic"));
    home.write("data/icons/hicolor/symbolic/apps/org.quaymark.Quaymark-alert-symbolic.svg", "<svg/>");
    EXPECT_TRUE(symbolicIconInstalled("org.quaymark.Quaymark-alert-symbolic"));
}
