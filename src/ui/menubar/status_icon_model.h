#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace quaymark {

// What the tray icon shows for the store's set of watched ports that stopped listening.
struct StatusIconModel {
    bool alert = false;         // the wider icon with the red dot
    std::string tooltip;        // "Quaymark", or the stopped ports
    std::string accessibleName; // what a screen reader says
    std::string themeIconName;  // the installed symbolic icon of the same look
    double width = 18, height = 18;
    // The icon's highlight while its panel is open: a tray item has no pressed look of its own,
    // so the icon is drawn on a rounded square of mid grey, seen on a light and a dark bar alike.
    bool highlighted = false;

    static StatusIconModel forDownPorts(const std::set<int64_t>& down);
    // The same, highlighted while the panel is open.
    static StatusIconModel forPanel(const std::set<int64_t>& down, bool panelOpen);
    // The one text a tray item carries: its first line is the item's title, which the tray's
    // tooltip heads and a screen reader reads, so the accessible name leads and the stopped
    // ports follow on a line of their own.
    std::string trayToolTip() const;
    bool operator==(const StatusIconModel&) const = default;
};

} // namespace quaymark
