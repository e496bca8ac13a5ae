/*
 * Draws a shortcut as a row of rounded key caps and sizes the widget from that same row.
 * rectsWithin lays out one box per cap from x = 0, each as wide as its text plus padding but never
 * under the minimum side, all of one height and centred in the widget's height; it narrows the
 * last box when the row runs past the width given. sizeHint lays out at unlimited width,
 * minimumSizeHint at zero and paintEvent at the widget's own width, so all three agree on the
 * boxes.
 */
#include "ui/kit/widgets/keycaps.h"

#include "ui/kit/kit_geometry.h"
#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"

#include <QPainter>

#include <cmath>
#include <limits>

namespace quaymark {

namespace {

QFont capFont() {
    return kitFont(KeycapMetrics{}.fontSize, QFont::Medium, FontDesign::rounded);
}

// The row runs left to right from x = 0 and every box has one height, so the last box alone gives
// the size; edges round up so a fractional right edge is not clipped.
QSize extent(const QList<QRectF>& rects) {
    if (rects.isEmpty()) return {0, 0};
    return QSize(static_cast<int>(std::ceil(rects.back().right())),
                 static_cast<int>(std::ceil(rects.back().height())));
}

} // namespace

Keycaps::Keycaps(QStringList caps, QWidget* parent) : QWidget(parent), caps_(std::move(caps)) {
    // Screen readers get the caps joined with a plus, so {"Ctrl", "K"} reads as "Ctrl+K".
    setAccessibleName(caps_.join(u'+'));
    // Maximum lets a layout shrink the row toward minimumSizeHint but never stretch it past
    // sizeHint.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

Keycaps::Keycaps(const std::vector<std::string>& caps, QWidget* parent) : Keycaps(keycapList(caps), parent) {}

void Keycaps::setCaps(QStringList caps) {
    // An equal list returns early, so no relayout or repaint follows.
    if (caps == caps_) return;
    caps_ = std::move(caps);
    setAccessibleName(caps_.join(u'+'));
    updateGeometry();
    update();
}

QStringList keycapList(const std::vector<std::string>& caps) {
    QStringList list;
    for (const std::string& cap : caps)
        list << QString::fromStdString(cap);
    return list;
}

QList<QRectF> Keycaps::rectsWithin(double available) const {
    const QFontMetricsF fm(capFont());
    QList<QRectF> rects;
    double x = 0;
    const double height = std::max(KeycapMetrics{}.minSide, fm.height());
    // Before the widget has a height the boxes start at the top; a widget shorter than a cap also
    // gets top 0 through the clamp below.
    const double top = (this->height() > 0 ? (this->height() - height) / 2 : 0);
    for (const QString& cap : caps_) {
        const KeycapMetrics m = keycapMetrics(cap.toStdString());
        // Say the text advances 10 with padding 6 and a minimum side of 20: the cap is max(20, 22)
        // = 22 wide.
        const double width = std::max(m.minSide, fm.horizontalAdvance(cap) + 2 * m.horizontalPadding);
        rects << QRectF(x, std::max(0.0, top), width, height);
        // The gap after the last cap is never counted, since extent reads only the last box's
        // right edge.
        x += width + m.spacing;
    }
    // Only the last box narrows, to what is left between its left edge and `available`, never
    // below the minimum side; with 0 available it shrinks to that minimum while the earlier caps
    // keep their widths.
    if (!rects.isEmpty() && rects.back().right() > available) {
        QRectF& last = rects.back();
        last.setWidth(std::max(KeycapMetrics{}.minSide, available - last.left()));
    }
    return rects;
}

QList<QRectF> Keycaps::capRects() const {
    // A widget not yet given a width lays out at natural widths.
    return rectsWithin(width() > 0 ? width() : std::numeric_limits<double>::infinity());
}

QSize Keycaps::sizeHint() const {
    return extent(rectsWithin(std::numeric_limits<double>::infinity()));
}

QSize Keycaps::minimumSizeHint() const {
    return extent(rectsWithin(0));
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
        // The last box may have been narrowed, so the text is elided to the box less this cap's
        // padding on both sides; a box at natural width always fits its text.
        const double padding = keycapMetrics(caps_[i].toStdString()).horizontalPadding;
        const QString text =
            QFontMetricsF(capFont()).elidedText(caps_[i], Qt::ElideRight, rects[i].width() - 2 * padding);
        painter.drawText(rects[i], Qt::AlignCenter | Qt::TextSingleLine, text);
    }
}

} // namespace quaymark
