#include "ui/menubar/tray_bar_look.h"

#include "ui/kit/contrast.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace quaymark {

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// "239,240,241" as KDE writes a colour.
std::optional<Rgba> kdeColor(std::string_view text) {
    uint8_t channels[3];
    for (int i = 0; i < 3; ++i) {
        const size_t comma = text.find(',');
        const std::string_view part = trimmed(text.substr(0, comma));
        unsigned value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (error != std::errc() || end != part.data() + part.size() || part.empty() || value > 255)
            return std::nullopt;
        channels[i] = static_cast<uint8_t>(value);
        if (i < 2 && comma == std::string_view::npos) return std::nullopt;
        if (comma != std::string_view::npos) text.remove_prefix(comma + 1);
    }
    return Rgba{channels[0], channels[1], channels[2], 255};
}

std::optional<Look> plasmaBarLook(const TrayDesktop& desktop) {
    const std::string style = iniValue(desktop.plasmarc, "Theme", "name").value_or("default");
    if (style == "breeze-dark") return Look::dark;
    if (style == "breeze-light") return Look::light;
    // Breeze ("default") and styles of their own follow the colour scheme's window colour.
    const auto window = iniValue(desktop.kdeglobals, "Colors:Window", "BackgroundNormal");
    const auto color = window ? kdeColor(*window) : std::nullopt;
    if (!color) return std::nullopt;
    // Above this luminance black text stands out more than white.
    return relativeLuminance(*color) > 0.18 ? Look::light : Look::dark;
}

} // namespace

bool desktopNamed(std::string_view currentDesktop, std::string_view name) {
    while (!currentDesktop.empty()) {
        const size_t colon = currentDesktop.find(':');
        if (equalsIgnoringCase(trimmed(currentDesktop.substr(0, colon)), name)) return true;
        if (colon == std::string_view::npos) break;
        currentDesktop.remove_prefix(colon + 1);
    }
    return false;
}

std::optional<std::string> iniValue(std::string_view text, std::string_view section, std::string_view key) {
    bool inSection = false;
    while (!text.empty()) {
        const size_t newline = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, newline));
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            inSection = line.substr(1, line.size() - 2) == section;
            continue;
        }
        const size_t equals = line.find('=');
        if (inSection && equals != std::string_view::npos && trimmed(line.substr(0, equals)) == key)
            return std::string(trimmed(line.substr(equals + 1)));
    }
    return std::nullopt;
}

Look trayBarLook(const TrayDesktop& desktop) {
    if (desktopNamed(desktop.currentDesktop, "KDE"))
        if (auto look = plasmaBarLook(desktop)) return *look;
    if (desktopNamed(desktop.currentDesktop, "GNOME")) return Look::dark;
    if (desktop.colorScheme == 1u) return Look::dark;
    return Look::light;
}

bool trayRecolorsSymbolicIcons(std::string_view currentDesktop) {
    return desktopNamed(currentDesktop, "KDE") || desktopNamed(currentDesktop, "GNOME");
}

} // namespace quaymark
