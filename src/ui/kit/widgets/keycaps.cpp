#include "ui/kit/widgets/keycaps.h"

#include "ui/kit/kit_geometry.h"
#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"

#include <QPainter>

#include <cmath>

namespace quaymark {

namespace {

QFont capFont() {
    return kitFont(KeycapMetrics{}.fontSize, QFont::Medium, FontDesign::rounded);
}

} // namespace

Keycaps::Keycaps(const QString& display, QWidget* parent) : QWidget(parent) {
    for (const std::string& cap : keycapSplit(display.toStdString()))
        caps_ << QString::fromStdString(cap);
    setAccessibleName(display);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QList<QRectF> Keycaps::capRects() const {
    const QFontMetricsF fm(capFont());
    QList<QRectF> rects;
    double x = 0;
    const double height = std::max(KeycapMetrics{}.minSide, fm.height());
    const double top = (this->height() > 0 ? (this->height() - height) / 2 : 0);
    for (const QString& cap : caps_) {
        const KeycapMetrics m = keycapMetrics(cap.toStdString());
        const double width = std::max(m.minSide, fm.horizontalAdvance(cap) + 2 * m.horizontalPadding);
        rects << QRectF(x, std::max(0.0, top), width, height);
        x += width + m.spacing;
    }
    return rects;
}

QSize Keycaps::sizeHint() const {
    const QList<QRectF> rects = capRects();
    if (rects.isEmpty()) return {0, 0};
    return QSize(static_cast<int>(std::ceil(rects.back().right())),
                 static_cast<int>(std::ceil(rects.back().height())));
}

void Keycaps::paintEvent(QPaintEvent*) {
    const KeycapMetrics m;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(capFont());
    const QColor primary = resolveColor(NamedColor::primary, palette());
    const QList<QRectF> rects = capRects();
    for (qsizetype i = 0; i < rects.size(); ++i) {
        painter.fillPath(continuousRoundedRect(rects[i], m.cornerRadius),
                         withOpacity(primary, m.fillOpacity));
        painter.strokePath(continuousRoundedBorder(rects[i], m.cornerRadius, m.borderWidth),
                           QPen(withOpacity(primary, m.borderOpacity), m.borderWidth));
        painter.setPen(resolveColor(NamedColor::secondary, palette()));
        painter.drawText(rects[i], Qt::AlignCenter | Qt::TextSingleLine, caps_[i]);
    }
}

} // namespace quaymark
