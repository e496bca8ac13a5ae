#pragma once

#include "discovery/health.h"
#include "ui/kit/color.h"

#include <string>
#include <string_view>
#include <vector>

namespace quaymark {

// Sizes are in points (one point is one device-independent pixel). Every dimension of a sized view
// is a fixed fraction of its size.

struct IconTileGeometry {
    double side = 0;
    double cornerRadius = 0;
    double fillOpacity = 0;
    double appIconSide = 0;
    double logoSide = 0;
    double symbolPointSize = 0;
    double badgeSide = 0;   // the disc behind the container badge
    double badgeInset = 0;  // the badge's logo inset inside the disc
    double badgeOffset = 0; // right and down, from the tile's bottom-right corner
};
IconTileGeometry iconTileGeometry(double size);

// The least contrast a tile's logo keeps against its own tinted square: a pale brand colour on a
// tile of that colour would all but vanish.
inline constexpr double kTileLogoContrastFloor = 2.0;

// The badge's square, relative to the tile's top-left corner: it hangs over the bottom-right corner.
struct Box {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Box&) const = default;
};
Box containerBadgeBox(double tileSize);

constexpr uint32_t kContainerBadgeRgb = 0x2496ED;

// Health dot: colour by health, and a border in the window background only on dots above 8 points.
NamedColor healthColor(const Health& health);
double healthDotBorderWidth(double size);
bool healthDotPulses(const Health& health, bool pulses);

// The pulse ring: grows from the dot to 2.6 times its size while fading out, every 1.6 s, eased out.
struct PulseFrame {
    double scale = 1;
    double opacity = 1;
};
constexpr double kPulseSeconds = 1.6;
constexpr double kPulseMaxScale = 2.6;
constexpr double kPulseRingAlpha = 0.45;
PulseFrame pulseFrame(double secondsSinceStart);
// A ring frame as it lands in pixels: its alpha level and its diameter in quarter points (an
// invisible ring draws nothing, whatever its size). Frames that draw the same need no repaint.
struct DrawnPulse {
    int alpha = 0;
    long quarterPoints = 0;
    bool operator==(const DrawnPulse&) const = default;
};
DrawnPulse drawnPulse(PulseFrame frame, double dotSize);

// A cubic Bézier timing curve through (0,0), (x1,y1), (x2,y2), (1,1): progress at time fraction t.
double cubicBezierProgress(double x1, double y1, double x2, double y2, double t);
double easeOutProgress(double t);

struct KeycapMetrics {
    double fontSize = 10.5;
    double horizontalPadding = 0; // 4 for caps of more than one character
    double minSide = 18;
    double cornerRadius = 4;
    double spacing = 3;
    double fillOpacity = 0.07;
    double borderOpacity = 0.12;
    double borderWidth = 0.5;
};
KeycapMetrics keycapMetrics(std::string_view cap);

struct PortPillMetrics {
    double fontSize = 0;
    NamedColor textColor = NamedColor::secondary;
    NamedColor fillColor = NamedColor::primary;
    double fillOpacity = 0;
    double horizontalPadding = 7;
    double verticalPadding = 3;
};
PortPillMetrics portPillMetrics(bool prominent);

struct IconButtonMetrics {
    double side = 26;
    double cornerRadius = 6;
    double symbolPointSize = 12;
    double hoverFillOpacity = 0.1;
    double hoverSeconds = 0.12;
};
constexpr IconButtonMetrics kIconButtonMetrics{};

struct CardMetrics {
    double borderOpacity = 0.08;
    double borderWidth = 0.5;
};
constexpr CardMetrics kCardMetrics{};

} // namespace quaymark
