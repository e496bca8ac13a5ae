#include "ui/kit/widgets/armed_capsule.h"

#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/focus_ring.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"

#include <QPainter>

#include <algorithm>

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

void ArmedCapsule::setPresence(double presence) {
    presence = std::clamp(presence, 0.0, 1.0);
    if (presence == presence_) return;
    presence_ = presence;
    update();
}

void ArmedCapsule::paintEvent(QPaintEvent*) {
    if (presence_ <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The capsule at its natural width, centred in the place it has: a row may give it less while
    // its place grows in on a spring.
    const QRectF place = QRectF(rect()).adjusted(2, 0, 0, 0); // leading padding 2
    QRectF box(0, 0, sizeHint().width() - 2, place.height());
    box.moveCenter(place.center());
    if (presence_ < 1) {
        painter.setOpacity(presence_);
        painter.translate(box.center());
        painter.scale(presence_, presence_);
        painter.translate(-box.center());
    }
    const QColor red = resolveColor(Color(NamedColor::red), palette());
    painter.fillPath(continuousRoundedRect(box, box.height() / 2), red);
    paintFocusRing(painter, *this, box, box.height() / 2, red);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, text());
}

} // namespace quaymark
