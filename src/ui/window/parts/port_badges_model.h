#pragma once

#include "discovery/health.h"
#include "ui/kit/color.h"
#include "ui/kit/port_badges.h"

#include <string>
#include <vector>

namespace quaymark {

// The capsule with the last probe's result.
struct HealthChipLook {
    std::string text;
    NamedColor color = NamedColor::gray;
    std::string help;
    bool operator==(const HealthChipLook&) const = default;
};
HealthChipLook healthChip(const Health& health);

} // namespace quaymark
