#include "ui/kit/widgets/divider.h"

#include "ui/kit/widgets/kit_colors.h"

#include <QPainter>

namespace quaymark {

Divider::Divider(double opacity, QWidget* parent) : QWidget(parent), opacity_(opacity) {
    setFixedHeight(1);
}

void Divider::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), withOpacity(resolveColor(NamedColor::primary, palette()), opacity_));
}

} // namespace quaymark
