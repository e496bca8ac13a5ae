/*
 * Paints a fixed-size capsule holding short monospaced text, taking font size, padding and colours
 * from portPillMetrics for the prominent or quiet style.
 */
#include "ui/kit/widgets/port_pill.h"

#include "ui/kit/kit_geometry.h"
#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"

#include <QPainter>

#include <cmath>

namespace quaymark {

namespace {

QFont pillFont(bool prominent) {
    return kitFont(portPillMetrics(prominent).fontSize, QFont::DemiBold, FontDesign::monospaced);
}

} // namespace

PortPill::PortPill(QString text, bool prominent, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), prominent_(prominent) {
    setAccessibleName(text_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PortPill::sizeHint() const {
    const PortPillMetrics m = portPillMetrics(prominent_);
    const QFontMetricsF fm(pillFont(prominent_));
    // The width is rounded up, so text never clips. For example, an advance of 30.2 with padding 6
    // gives 30.2 + 12 = 42.2, which becomes 43.
    return QSize(static_cast<int>(std::ceil(fm.horizontalAdvance(text_) + 2 * m.horizontalPadding)),
                 static_cast<int>(std::ceil(fm.height() + 2 * m.verticalPadding)));
}

void PortPill::paintEvent(QPaintEvent*) {
    const PortPillMetrics m = portPillMetrics(prominent_);
    QPainter painter(this);
    const QRectF box = rect();
    // Colours are resolved against the current palette on each paint, so a palette change shows on
    // the next repaint.
    fillCapsule(painter, box, withOpacity(resolveColor(m.fillColor, palette()), m.fillOpacity));
    painter.setFont(pillFont(prominent_));
    painter.setPen(resolveColor(m.textColor, palette()));
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text_);
}

} // namespace quaymark
