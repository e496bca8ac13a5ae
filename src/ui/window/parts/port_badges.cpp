/*
 * Paints a port's health chip as a tinted capsule sized to its text, and turns badge models into
 * symbol views appended to a layout. HealthChip keeps the look healthChip() gives it and repaints,
 * or re-measures, when setHealth changes that look.
 */
#include "ui/window/parts/port_badges.h"

#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/kit_paint.h"
#include "ui/window/parts/symbol_view.h"

#include <QBoxLayout>
#include <QPainter>

#include <cmath>

namespace quaymark {

namespace {

QFont chipFont() {
    return kitFont(10.5, QFont::DemiBold, FontDesign::rounded);
}

} // namespace

HealthChip::HealthChip(Health health, QWidget* parent) : QWidget(parent), look_(healthChip(health)) {
    setObjectName("healthChip");
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Run again after look_ is set, so the tooltip and accessible name are filled in one place.
    setHealth(health);
}

void HealthChip::setHealth(Health health) {
    HealthChipLook look = healthChip(health);
    // Only the text decides the chip's width, so geometry is re-requested only when it changes;
    // every call repaints.
    const bool resized = look.text != look_.text;
    look_ = std::move(look);
    setToolTip(plainToolTip(QString::fromStdString(look_.help)));
    setAccessibleName(text());
    if (resized) updateGeometry();
    update();
}

QSize HealthChip::sizeHint() const {
    const QFontMetricsF metrics(chipFont());
    // Adds 14 px across and 4 px down around the text; rounding up keeps fractional text widths
    // from being clipped.
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text()) + 14)),
            static_cast<int>(std::ceil(metrics.height() + 4))};
}

void HealthChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF box(rect());
    const QColor color = resolveColor(Color(look_.color), palette());
    // The capsule is the result's colour at 13 % opacity, with the text drawn in the full colour
    // on top.
    fillCapsule(painter, box, withOpacity(color, 0.13));
    painter.setFont(chipFont());
    painter.setPen(color);
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text());
}

std::vector<QWidget*> addPortBadges(QBoxLayout& layout, const std::vector<PortBadge>& badges) {
    std::vector<QWidget*> views;
    for (const PortBadge& badge : badges) {
        auto* view = new SymbolView(badge.symbol, 9.5, Color(badge.color));
        view->setObjectName("portBadge");
        view->setToolTip(plainToolTip(QString::fromStdString(badge.help)));
        view->setAccessibleName(QString::fromStdString(badge.accessibilityLabel));
        // The view starts without a parent; adding it to the layout places it in the widget that
        // layout manages.
        layout.addWidget(view, 0, Qt::AlignVCenter);
        views.push_back(view);
    }
    return views;
}

} // namespace quaymark
