#include "ui/kit/widgets/link_button.h"

#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/palette_binding.h"

#include <QPainter>

namespace quaymark {

LinkButton::LinkButton(const QString& text, Color color, QWidget* parent) : QPushButton(text, parent) {
    setCursor(Qt::PointingHandCursor);
    setColor(color);
}

void LinkButton::setColor(Color color) {
    bindRoleColor(this, QPalette::ButtonText, color);
    update();
}

QSize LinkButton::sizeHint() const {
    const QMargins m = contentsMargins();
    return {fontMetrics().horizontalAdvance(text()) + 2 + m.left() + m.right(),
            fontMetrics().height() + m.top() + m.bottom()};
}

void LinkButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor color = palette().color(QPalette::ButtonText);
    if (isDown()) color = withOpacity(color, 0.6);
    painter.setPen(color);
    painter.drawText(contentsRect().adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace quaymark
