/*
 * Paints a fixed-size checkable switch. A rounded track, inset by kRingRoom on each side, is
 * filled with accent when checked or faint primary when not, at half opacity when disabled. A
 * white knob sits at the matching end, and a focus ring is drawn around the whole widget in the
 * track's fill.
 */
#include "ui/kit/widgets/switch_toggle.h"

#include "ui/kit/widgets/focus_ring.h"
#include "ui/kit/widgets/kit_colors.h"

#include <QPainter>
#include <QPainterPath>

namespace quaymark {

SwitchToggle::SwitchToggle(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SwitchToggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Room around the track for the focus ring.
    const QRectF outer = QRectF(rect()).adjusted(kRingRoom, kRingRoom, -kRingRoom, -kRingRoom);
    const QRectF track = outer.adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = track.height() / 2;
    QColor fill = isChecked() ? resolveColor(NamedColor::accent, palette())
                              : withOpacity(resolveColor(NamedColor::primary, palette()), 0.12);
    if (!isEnabled()) fill = withOpacity(fill, 0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);

    // The knob is 3 px smaller than the track's height, leaving 1.5 px on each side. At the 38x24
    // size hint the track is 31x17, so the knob is 14 across.
    const double knob = track.height() - 3;
    const double x = isChecked() ? track.right() - 1.5 - knob : track.left() + 1.5;
    painter.setBrush(QColor(Qt::white));
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.drawEllipse(QRectF(x, track.top() + 1.5, knob, knob));
    paintFocusRing(painter, *this, QRectF(rect()), height() / 2.0, fill); // beside the track
}

} // namespace quaymark
