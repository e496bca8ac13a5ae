#pragma once

#include "discovery/listening_port.h"
#include "ui/kit/color.h"

#include <string>
#include <vector>

namespace quaymark {

class PortStore;

// A tiny icon after a port's title: watched, exposed to the network or shared publicly.
struct PortBadge {
    std::string symbol;
    bool semibold = false;
    NamedColor color = NamedColor::orange;
    std::string help;
    std::string accessibilityLabel;
    bool operator==(const PortBadge&) const = default;
};

// In the order watched, exposed, shared; a tunnel without its public address yet shows nothing.
// The panel's rows and the window's rows and inspector show the same ones.
std::vector<PortBadge> portBadges(const PortStore& store, const ListeningPort& port);

} // namespace quaymark
