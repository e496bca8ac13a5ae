#pragma once

#include <QPainterPath>
#include <QRectF>

namespace quaymark {

// A rounded rectangle with continuous ("squircle") corners: each corner eases from the straight edge
// into its curve instead of meeting a circular arc with a kink in curvature. A radius of half the
// shorter side gives a capsule.
QPainterPath continuousRoundedRect(const QRectF& rect, double radius);

// The same shape inset by half a line width, for a border drawn inside the edge.
QPainterPath continuousRoundedBorder(const QRectF& rect, double radius, double lineWidth);

} // namespace quaymark
