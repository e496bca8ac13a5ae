#include "ui/kit/widgets/armed_capsule.h"

#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"

#include <QPainter>

namespace quaymark {

ArmedCapsule::ArmedCapsule(QWidget* parent) : QAbstractButton(parent) {
    setObjectName("armedStop");
    setFont(kitFont(11, QFont::DemiBold));
    setToolTip("Click again to confirm");
    setCursor(Qt::PointingHandCursor);
}

QSize ArmedCapsule::sizeHint() const {
    return {QFontMetrics(font()).horizontalAdvance(text()) + 20 + 2, 22};
}

void ArmedCapsule::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF box = QRectF(rect()).adjusted(2, 0, 0, 0); // leading padding 2
    painter.fillPath(continuousRoundedRect(box, box.height() / 2),
                     resolveColor(Color(NamedColor::red), palette()));
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, text());
}

} // namespace quaymark
