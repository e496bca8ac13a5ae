#include "ui/kit/widgets/kit_paint.h"

#include "ui/kit/contrast.h"
#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/logo_images.h"
#include "ui/kit/widgets/symbol_painter.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quaymark {

double paintPixelRatio(const QPainter& painter) {
    // Rendering into an image redirects the painter, so the device's own ratio may not be the
    // target's; the device transform carries the real scale either way.
    const QTransform t = painter.deviceTransform();
    const double scale = std::sqrt(std::abs(t.determinant()));
    const double device = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    return std::max({scale, device, 1.0});
}

namespace {

void drawLogo(QPainter& painter, const std::string& logo, const QRectF& box, const QColor& color) {
    const double dpr = paintPixelRatio(painter);
    const QImage image = tintedLogo(logo, color, box.size(), dpr);
    if (!image.isNull()) painter.drawImage(box, image);
}

} // namespace

QColor tileLogoInk(const QColor& tint, const QColor& backdrop) {
    const Rgba back = compositeOver(toRgba(backdrop), Rgba{255, 255, 255, 255});
    const Rgba tile = compositeOver(toRgba(withOpacity(tint, iconTileGeometry(1).fillOpacity)), back);
    return toQColor(withContrastFloor(toRgba(tint), tile, kTileLogoContrastFloor));
}

QColor readableInk(const QColor& ink, const QColor& backdrop, double floor) {
    const Rgba back = compositeOver(toRgba(backdrop), Rgba{255, 255, 255, 255});
    return toQColor(withContrastFloor(compositeOver(toRgba(ink), back), back, floor));
}

std::string paintIconTile(QPainter& painter, const QRectF& tile, const std::string& symbol,
                          const std::string& logo, const QColor& tint, const QColor& backdrop) {
    const IconTileGeometry g = iconTileGeometry(tile.width());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A soft top-to-bottom gradient of the tint, like the platform's standard colour gradient.
    QLinearGradient gradient(tile.topLeft(), tile.bottomLeft());
    gradient.setColorAt(0, withOpacity(tint.lighter(118), g.fillOpacity));
    gradient.setColorAt(1, withOpacity(tint, g.fillOpacity));
    painter.fillPath(continuousRoundedRect(tile, g.cornerRadius), gradient);

    std::string drawn;
    if (!logo.empty() && hasLogo(logo)) {
        const QRectF box(tile.center().x() - g.logoSide / 2, tile.center().y() - g.logoSide / 2, g.logoSide,
                         g.logoSide);
        drawLogo(painter, logo, box, tileLogoInk(tint, backdrop));
        drawn = logo;
    } else if (logo.empty() && drawSymbol(painter, symbol, tile, g.symbolPointSize, tint)) {
        drawn = symbol;
    }
    painter.restore();
    return drawn;
}

void paintContainerBadge(QPainter& painter, double tileSize, const QPalette& palette) {
    const IconTileGeometry g = iconTileGeometry(tileSize);
    const Box box = containerBadgeBox(tileSize);
    const QRectF disc(box.x, box.y, box.width, box.height);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(windowBackgroundColor(palette));
    painter.drawEllipse(disc);
    drawLogo(painter, "logo-docker", disc.adjusted(g.badgeInset, g.badgeInset, -g.badgeInset, -g.badgeInset),
             toQColor(rgbaFromRgb(kContainerBadgeRgb)));
    painter.restore();
}

void paintDot(QPainter& painter, const QRectF& dot, const QColor& color, const QPalette& palette) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(dot);
    const double border = healthDotBorderWidth(dot.width());
    if (border > 0) {
        QPen pen(windowBackgroundColor(palette), border);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(dot.adjusted(border / 2, border / 2, -border / 2, -border / 2));
    }
    painter.restore();
}

void paintPulseRing(QPainter& painter, const QRectF& dot, const QColor& dotColor, PulseFrame frame) {
    if (frame.opacity <= 0) return;
    QColor ring = dotColor;
    ring.setAlphaF(static_cast<float>(kPulseRingAlpha * frame.opacity));
    const double side = dot.width() * frame.scale;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ring);
    painter.drawEllipse(QRectF(dot.center().x() - side / 2, dot.center().y() - side / 2, side, side));
    painter.restore();
}

QString plainToolTip(const QString& text) {
    return text.isEmpty() ? text
                          : QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + "</p>";
}

} // namespace quaymark
