#include "ui/menubar/tray_bar_look.h"

#include <gtest/gtest.h>

namespace quaymark {

namespace {

const char* const kTwilight = "[Theme]\nname=breeze-dark\n";
const char* const kBreezeLightScheme = "[General]\nColorScheme=BreezeLight\n\n[Colors:Window]\n"
                                       "BackgroundAlternate=227,229,231\nBackgroundNormal=239,240,241\n";
const char* const kBreezeDarkScheme = "[Colors:View]\nBackgroundNormal=239,240,241\n[Colors:Window]\n"
                                      "BackgroundNormal = 32,35,38\n";

// The bar's look comes from the desktop, never from the app: each case names the source that wins.
TEST(TrayBarLook, TheDesktopsOwnSourceDecides) {
    struct Case {
        const char* what;
        TrayDesktop desktop;
        Look bar;
    };
    const Case cases[] = {
        {"Xfce, portal dark", {"XFCE", 1u, "", ""}, Look::dark},
        {"Xfce, portal light", {"XFCE", 2u, "", ""}, Look::light},
        {"Xfce, no preference", {"XFCE", 0u, "", ""}, Look::light},
        {"no portal at all", {"XFCE", std::nullopt, "", ""}, Look::light},
        {"sway, portal dark", {"sway", 1u, "", ""}, Look::dark},
        {"GNOME's top bar is dark in the light style", {"ubuntu:GNOME", 2u, "", ""}, Look::dark},
        {"Plasma's dark style over light apps (Twilight)",
         {"KDE", 2u, kTwilight, kBreezeLightScheme},
         Look::dark},
        {"Plasma's light style over dark apps", {"KDE", 1u, "[Theme]\nname=breeze-light\n", ""}, Look::light},
        {"Breeze follows a light scheme",
         {"KDE", 1u, "[Theme]\nname=default\n", kBreezeLightScheme},
         Look::light},
        {"no plasmarc: Breeze, dark scheme", {"kde", 2u, "", kBreezeDarkScheme}, Look::dark},
        {"an unreadable scheme: the portal",
         {"KDE", 1u, "", "[Colors:Window]\nBackgroundNormal=#eff0f1\n"},
         Look::dark},
        {"a KDE file outside KDE is not read", {"XFCE", 1u, "[Theme]\nname=breeze-light\n", ""}, Look::dark},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trayBarLook(c.desktop), c.bar) << c.what;
}

TEST(TrayBarLook, OnlyTraysThatKeepRecolouringSymbolicIconsGetItByName) {
    for (const char* desktop : {"KDE", "kde", "ubuntu:GNOME", "GNOME"})
        EXPECT_TRUE(trayRecolorsSymbolicIcons(desktop)) << desktop;
    for (const char* desktop : {"XFCE", "sway", "Hyprland", "X-Cinnamon", "LXQt", "", "GNOMEish", ":"})
        EXPECT_FALSE(trayRecolorsSymbolicIcons(desktop)) << desktop;
}

TEST(TrayBarLook, IniValuesAreReadFromTheirOwnSection) {
    EXPECT_EQ(iniValue(kBreezeDarkScheme, "Colors:Window", "BackgroundNormal"), "32,35,38");
    EXPECT_EQ(iniValue(kBreezeDarkScheme, "Colors:View", "BackgroundNormal"), "239,240,241");
    EXPECT_EQ(iniValue(kBreezeLightScheme, "General", "BackgroundNormal"), std::nullopt);
    EXPECT_EQ(iniValue("BackgroundNormal=1,2,3\n", "Colors:Window", "BackgroundNormal"), std::nullopt);
    EXPECT_EQ(iniValue("[Theme]\r\nname=breeze-dark\r\n", "Theme", "name"), "breeze-dark");
    EXPECT_EQ(iniValue("", "Theme", "name"), std::nullopt);
}

} // namespace

} // namespace quaymark
