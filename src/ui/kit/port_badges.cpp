/*
 * Builds the small badges shown after a port's title from the store's watched ports and tunnels
 * and the port's own exposure flag, always in the same order.
 */
#include "ui/kit/port_badges.h"

#include "discovery/unicode_text.h"
#include "store/port_store.h"

namespace quaymark {

std::vector<PortBadge> portBadges(const PortStore& store, const ListeningPort& port) {
    std::vector<PortBadge> badges;
    // Checks by port number alone, so every process on a watched port shows the bell.
    if (store.watchedPorts.get().contains(port.port))
        badges.push_back(
            {"bell.fill", false, NamedColor::orange, "Watched: you'll be notified when it stops", "Watched"});
    if (port.isExposed)
        badges.push_back({"wifi", true, NamedColor::orange,
                          "Reachable from other devices on your network (not bound to 127.0.0.1)",
                          "Exposed to network"});
    const auto& tunnels = store.tunnels.get();
    // A tunnel that has no URL yet adds no badge; once it does, the URL goes through displayText
    // into the help text.
    if (auto found = tunnels.find(port.port); found != tunnels.end() && found->second.url)
        badges.push_back({"globe", true, NamedColor::blue, "Public at " + displayText(*found->second.url),
                          "Shared publicly"});
    return badges;
}

} // namespace quaymark
