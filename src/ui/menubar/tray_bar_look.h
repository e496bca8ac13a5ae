#pragma once

#include "ui/kit/named_colors.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quaymark {

// What the desktop says about the bar its tray sits in. The app's own light or dark look has no say:
// a bar keeps its colours whatever the app's palette is.
struct TrayDesktop {
    std::string currentDesktop;          // XDG_CURRENT_DESKTOP, e.g. "KDE" or "ubuntu:GNOME"
    std::optional<uint32_t> colorScheme; // the portal's color-scheme: 0 no preference, 1 dark, 2 light
    std::string plasmarc;                // the text of Plasma's plasmarc (its style), empty when absent
    std::string kdeglobals; // the text of KDE's kdeglobals (its colour scheme), empty when absent
};

// The bar's look, from the first source that knows: Plasma's style (and, for a style that follows
// the colour scheme, the scheme's window colour), GNOME Shell's top bar (dark in either style), the
// portal's colour scheme; light when none says.
Look trayBarLook(const TrayDesktop& desktop);

// Whether the desktop's tray draws a symbolic icon it is given by name in its bar's own colours, and
// keeps doing so when the bar changes: Plasma and GNOME Shell's AppIndicator extension. Xfce's Status
// Tray recolours it only when the icon is loaded, so after a switch of the panel's own dark mode it
// stays in the old bar's colour, unseen; a tray that draws the file as it is (waybar) shows it in its
// plain grey. Both show our own pixels, with their outline, better.
bool trayRecolorsSymbolicIcons(std::string_view currentDesktop);

// Whether XDG_CURRENT_DESKTOP, a colon-separated list, names that desktop (in any case).
bool desktopNamed(std::string_view currentDesktop, std::string_view name);

// One value of an INI-style text (`[section]` lines, `key=value` lines); nothing when absent.
std::optional<std::string> iniValue(std::string_view text, std::string_view section, std::string_view key);

} // namespace quaymark
