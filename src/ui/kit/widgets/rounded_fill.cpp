#include "ui/kit/widgets/rounded_fill.h"

#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/kit_colors.h"

#include <QPainter>

namespace quaymark {

RoundedFill::RoundedFill(double radius, Fill fill, QWidget* parent)
    : QWidget(parent), radius_(radius), fill_(std::move(fill)) {}

RoundedFill::RoundedFill(double radius, QColor fill, QWidget* parent)
    : RoundedFill(
          radius, [fill](const QPalette&) { return fill; }, parent) {}

void RoundedFill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.fillPath(continuousRoundedRect(box, radius_ == capsule ? box.height() / 2 : radius_),
                     fill_(palette()));
}

RoundedFill::Fill faintFill(double opacity) {
    return [opacity](const QPalette& palette) {
        return withOpacity(resolveColor(NamedColor::primary, palette), opacity);
    };
}

} // namespace quaymark
