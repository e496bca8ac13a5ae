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

    static StatusIconModel forDownPorts(const std::set<int64_t>& down);
    bool operator==(const StatusIconModel&) const = default;
};

} // namespace quaymark
