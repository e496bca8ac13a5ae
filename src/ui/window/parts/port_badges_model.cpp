/*
 * Maps a probe result to its chip's text, colour and help text.
 */
#include "ui/window/parts/port_badges_model.h"

namespace quaymark {

HealthChipLook healthChip(const Health& health) {
    const std::string code = std::to_string(health.code());
    switch (health.kind()) {
    case Health::Kind::responding: {
        // Codes below 300 are green, 300 to 399 teal and 400 and up orange: 302 shows teal and 404
        // orange.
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
        break;
    }
    // Unknown results show a dash in gray.
    return {"—", NamedColor::gray, health.label()};
}

} // namespace quaymark
