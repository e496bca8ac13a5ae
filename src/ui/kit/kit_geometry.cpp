/*
 * Derives the sizes, colours and animation frames of the kit's small views from their size and
 * state, as plain numbers that the drawing code reads.
 */
#include "ui/kit/kit_geometry.h"

#include "discovery/unicode_text.h"

#include <algorithm>
#include <cmath>

namespace quaymark {

IconTileGeometry iconTileGeometry(double size) {
    IconTileGeometry g;
    g.side = size;
    g.cornerRadius = size * 0.27;
    g.fillOpacity = 0.18;
    g.appIconSide = size * 0.85;
    g.logoSide = size * 0.5;
    g.symbolPointSize = size * 0.43;
    g.badgeSide = size * 0.42;
    g.badgeInset = size * 0.06;
    g.badgeOffset = size * 0.12;
    return g;
}

Box containerBadgeBox(double tileSize) {
    const IconTileGeometry g = iconTileGeometry(tileSize);
    // For a 40-point tile, the badge is 16.8 points with a 4.8 offset, so the origin is 40 − 16.8
    // + 4.8 = 28 and the badge spans 28 to 44.8, overhanging by 4.8.
    const double origin = tileSize - g.badgeSide + g.badgeOffset;
    return Box{origin, origin, g.badgeSide, g.badgeSide};
}

NamedColor healthColor(const Health& health) {
    switch (health.kind()) {
    case Health::Kind::responding:
        return NamedColor::green;
    case Health::Kind::serverError:
        return NamedColor::red;
    case Health::Kind::noResponse:
        return NamedColor::orange;
    case Health::Kind::unknown:
        return NamedColor::gray;
    }
    // Only for a kind outside the enumerators.
    return NamedColor::gray;
}

double healthDotBorderWidth(double size) {
    // Dots of 8 points or less get no border.
    return size > 8 ? 1.5 : 0;
}

bool healthDotPulses(const Health& health, bool pulses) {
    return pulses && health.kind() == Health::Kind::responding;
}

double cubicBezierProgress(double x1, double y1, double x2, double y2, double t) {
    // Out-of-range times are pinned, so progress is 0 before the start and 1 after the end.
    t = std::clamp(t, 0.0, 1.0);
    auto bezier = [](double a, double b, double s) {
        const double u = 1 - s;
        // One coordinate of the curve, whose ends are 0 and 1; the term of the starting point is
        // zero and drops out.
        return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
    };
    // Solve x(s) = t by bisection; x is monotonic for control points inside [0, 1].
    double lo = 0, hi = 1, s = t;
    // Forty halvings put s within 2⁻⁴⁰ of the solution.
    for (int i = 0; i < 40; ++i) {
        s = (lo + hi) / 2;
        if (bezier(x1, x2, s) < t)
            lo = s;
        else
            hi = s;
    }
    // The progress is y at the same parameter s that gave x = t.
    return bezier(y1, y2, s);
}

double easeOutProgress(double t) {
    return cubicBezierProgress(0, 0, 0.58, 1, t);
}

PulseFrame pulseFrame(double secondsSinceStart) {
    // Negative times count as zero, and the phase repeats every 1.6 s: 2.0 s gives phase 0.25.
    double phase = std::fmod(std::max(0.0, secondsSinceStart), kPulseSeconds) / kPulseSeconds;
    const double p = easeOutProgress(phase);
    // Scale runs from 1 to 2.6 while opacity falls from 1 to 0, both driven by the same eased
    // progress.
    return PulseFrame{1 + (kPulseMaxScale - 1) * p, 1 - p};
}

DrawnPulse drawnPulse(PulseFrame frame, double dotSize) {
    const int alpha =
        static_cast<int>(std::lround(255 * kPulseRingAlpha * std::clamp(frame.opacity, 0.0, 1.0)));
    // Every fully faded ring compares equal, whatever its scale.
    if (alpha == 0) return {};
    // A 10-point dot at scale 2.6 is 104 quarter points.
    return {alpha, std::lround(dotSize * frame.scale * 4)};
}

KeycapMetrics keycapMetrics(std::string_view cap) {
    KeycapMetrics m;
    // Counted in grapheme clusters, so one visible character built from several code points still
    // counts as one.
    m.horizontalPadding = graphemeClusters(cap).size() > 1 ? 4 : 0;
    return m;
}

PortPillMetrics portPillMetrics(bool prominent) {
    PortPillMetrics m;
    m.fontSize = prominent ? 12 : 11.5;
    m.textColor = prominent ? NamedColor::accent : NamedColor::secondary;
    m.fillColor = prominent ? NamedColor::accent : NamedColor::primary;
    m.fillOpacity = prominent ? 0.12 : 0.07;
    return m;
}

} // namespace quaymark
