#include "ui/kit/widgets/focus_ring.h"

#include "ui/kit/widgets/continuous_rect.h"

#include <QPainter>
#include <QWidget>

namespace quaymark {

bool showsFocusRing(const QWidget& widget) {
    // A control that a click never focuses got the focus from the keyboard.
    return widget.hasFocus() && (widget.window()->testAttribute(Qt::WA_KeyboardFocusChange) ||
                                 !(widget.focusPolicy() & Qt::ClickFocus));
}

void drawFocusRing(QPainter& painter, const QRectF& box, double radius, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(continuousRoundedBorder(box, radius, 2), QPen(color, 2));
    painter.restore();
}

} // namespace quaymark
