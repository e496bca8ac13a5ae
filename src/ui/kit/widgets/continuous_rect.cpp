#include "ui/kit/widgets/continuous_rect.h"

#include <QPainter>

#include <algorithm>

namespace quaymark {

QPainterPath continuousRoundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    if (rect.isEmpty()) return path;
    const double limit = std::min(rect.width(), rect.height()) / 2;
    radius = std::clamp(radius, 0.0, limit);
    if (radius <= 0) {
        path.addRect(rect);
        return path;
    }
    // The curve starts a little before the circular arc would (up to 1.28 r, less when the side is
    // too short), and its control points pull it flatter near the edge.
    const double reach = std::min(radius * 1.28, limit);
    const double k = 0.55 * radius + (reach - radius) * 0.6;
    const double l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    path.moveTo(l + reach, t);
    path.lineTo(r - reach, t);
    path.cubicTo(r - reach + k, t, r, t + reach - k, r, t + reach);
    path.lineTo(r, b - reach);
    path.cubicTo(r, b - reach + k, r - reach + k, b, r - reach, b);
    path.lineTo(l + reach, b);
    path.cubicTo(l + reach - k, b, l, b - reach + k, l, b - reach);
    path.lineTo(l, t + reach);
    path.cubicTo(l, t + reach - k, l + reach - k, t, l + reach, t);
    path.closeSubpath();
    return path;
}

QPainterPath continuousRoundedBorder(const QRectF& rect, double radius, double lineWidth) {
    const double half = lineWidth / 2;
    return continuousRoundedRect(rect.adjusted(half, half, -half, -half), std::max(0.0, radius - half));
}

double visibleLineWidth(double points, double devicePixelRatio) {
    return std::max(points, 1.0 / std::max(1.0, devicePixelRatio));
}

void fillCapsule(QPainter& painter, const QRectF& box, const QColor& color) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(box, box.height() / 2), color);
}

} // namespace quaymark
