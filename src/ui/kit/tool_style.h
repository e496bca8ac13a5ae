#pragma once

#include "discovery/listening_port.h"
#include "ui/kit/color.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace quaymark {

// How a port's tile is drawn: an app's icon when `appID` is installed, else the `logo` image,
// else the `symbol` in `tint`.
struct ToolStyle {
    std::string symbol;
    Color tint = NamedColor::gray;
    bool isDatabase = false;
    std::optional<std::string> logo; // always begins "logo-"
    std::optional<std::string> appID;
    bool inContainer = false; // the tile adds a container badge

    // A brand-logo style: the terminal symbol under the logo, tinted with the brand colour.
    static ToolStyle withLogo(std::string logo, uint32_t rgb, bool isDatabase);
    // A symbol style: no logo, no app icon, no badge.
    static ToolStyle withSymbol(std::string symbol, Color tint, bool isDatabase = false);

    bool operator==(const ToolStyle&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ToolStyle& style);

// The app id given to the Herd style; drawn only where such an app is installed.
inline constexpr std::string_view kHerdAppID = "de.beyondco.herd";

// What kind of software holds the port, from its command, container, arguments and names.
// Ordered keyword tables; the first hit wins.
ToolStyle toolStyle(const ListeningPort& port);

} // namespace quaymark
