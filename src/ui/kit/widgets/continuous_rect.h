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

// A border line of `points` that shows at every scale: at least one device pixel. A 0.5-point line
// is one pixel on a screen of two pixels a point; on one of one pixel a point it would blur into
// half the alpha over a pixel, unseen against a window of the same colour behind.
double visibleLineWidth(double points, double devicePixelRatio);

// Fills `box` as a capsule, antialiased; the painter keeps the hint for what it draws next.
void fillCapsule(QPainter& painter, const QRectF& box, const QColor& color);

} // namespace quaymark
