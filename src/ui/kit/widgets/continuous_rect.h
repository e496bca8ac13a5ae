#pragma once

#include <QPainterPath>
#include <QRectF>

class QColor;
class QPainter;

namespace quaymark {

// A rounded rectangle with continuous ("squircle") corners: each corner eases from the straight edge
// into its curve instead of meeting a circular arc with a kink in curvature. A radius of half the
// shorter side gives a capsule.
QPainterPath continuousRoundedRect(const QRectF& rect, double radius);

// The same shape inset by half a line width, for a border drawn inside the edge.
QPainterPath continuousRoundedBorder(const QRectF& rect, double radius, double lineWidth);

// Fills `box` as a capsule, antialiased; the painter keeps the hint for what it draws next.
void fillCapsule(QPainter& painter, const QRectF& box, const QColor& color);

} // namespace quaymark
