/*
 * A widget that keeps a series and a tint, repaints only when either changes, and paints through
 * sparklinePoints: a gradient-filled area under the series and a rounded line along it.
 */
#include "ui/window/inspector/sparkline.h"

#include "ui/kit/widgets/kit_colors.h"
#include "ui/window/inspector/usage_card_model.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace quaymark {

Sparkline::Sparkline(QWidget* parent) : QWidget(parent) {}

void Sparkline::setValues(std::vector<double> values) {
    // Equal values return early, so an unchanged sample set causes no repaint.
    if (values == values_) return;
    values_ = std::move(values);
    update();
}

void Sparkline::setTint(Color tint) {
    if (tint == tint_) return;
    tint_ = tint;
    update();
}

void Sparkline::paintEvent(QPaintEvent*) {
    const double w = width();
    const double h = height();
    const auto points = sparklinePoints(values_, w, h);
    // An empty series gives no points, and nothing is painted.
    if (points.empty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint = resolveColor(tint_, palette());

    // The area drops from the bottom edge under the first point, follows the points, and returns
    // to the bottom under the last, so the fill reaches the lower edge.
    QPainterPath area(QPointF(points.front().x, h));
    for (const auto& p : points)
        area.lineTo(p.x, p.y);
    area.lineTo(points.back().x, h);
    area.closeSubpath();
    // The fill fades vertically from 0.28 opacity at the top to 0.02 at the bottom.
    QLinearGradient fill(0, 0, 0, h);
    fill.setColorAt(0, withOpacity(tint, 0.28));
    fill.setColorAt(1, withOpacity(tint, 0.02));
    painter.fillPath(area, fill);

    QPainterPath line(QPointF(points.front().x, points.front().y));
    for (size_t i = 1; i < points.size(); ++i)
        line.lineTo(points[i].x, points[i].y);
    QPen pen(tint, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.strokePath(line, pen);
}

} // namespace quaymark
