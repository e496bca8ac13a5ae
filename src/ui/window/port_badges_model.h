#pragma once

#include "discovery/health.h"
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
std::vector<PortBadge> portBadges(const PortStore& store, const ListeningPort& port);

// The capsule with the last probe's result.
struct HealthChipLook {
    std::string text;
    NamedColor color = NamedColor::gray;
    std::string help;
    bool operator==(const HealthChipLook&) const = default;
};
HealthChipLook healthChip(const Health& health);

} // namespace quaymark
