/*
 * Turns a port's store state into the small badges after its title. It also turns a health probe
 * result into the text and colour of its chip. Badges are added in a fixed order, and each appears
 * only when its condition holds.
 */
#include "ui/window/port_badges_model.h"

#include "store/port_store.h"

namespace quaymark {

std::vector<PortBadge> portBadges(const PortStore& store, const ListeningPort& port) {
    std::vector<PortBadge> badges;
    // The watched badge depends on the store's watched set, not on the port itself.
    if (store.watchedPorts.get().count(port.port))
        badges.push_back(
            {"bell.fill", false, NamedColor::orange, "Watched: you'll be notified when it stops", "Watched"});
    if (port.isExposed)
        badges.push_back({"wifi", true, NamedColor::orange,
                          "Reachable from other devices on your network (not bound to 127.0.0.1)",
                          "Exposed to network"});
    const auto& tunnels = store.tunnels.get();
    // A tunnel whose URL is still empty adds no badge.
    if (auto found = tunnels.find(port.port); found != tunnels.end() && found->second.url)
        badges.push_back(
            {"globe", true, NamedColor::blue, "Public at " + *found->second.url, "Shared publicly"});
    return badges;
}

HealthChipLook healthChip(const Health& health) {
    // Formatted up front and used only by the kinds that carry a status code.
    const std::string code = std::to_string(health.code());
    switch (health.kind()) {
    case Health::Kind::responding: {
        // Color by status class. For example, 204 is green, 301 is teal and 404 is orange.
        const NamedColor color = health.code() < 300   ? NamedColor::green
                                 : health.code() < 400 ? NamedColor::teal
                                                       : NamedColor::orange;
        return {code, color, health.label()};
    }
    case Health::Kind::serverError:
        return {code, NamedColor::red, health.label()};
    case Health::Kind::noResponse:
        return {"No reply", NamedColor::orange, health.label()};
    case Health::Kind::unknown:
        // Unknown, and any value outside the enumerators, falls through to a grey dash.
        break;
    }
    return {"—", NamedColor::gray, health.label()};
}

} // namespace quaymark
