/*
 * Stands in for a list row that is being removed. It shows a picture of the row that fades out and
 * shrinks slightly, while its own height closes to zero. The picture and timing come from
 * FadingPicture, and leave() starts its animation.
 */
#include "ui/window/ports/leaving_row.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace quaymark {

namespace {

constexpr double kEndScale = 0.96;

} // namespace

LeavingRow::LeavingRow(QWidget& row, bool seen, QWidget* parent)
    : FadingPicture(seen ? pictureOfGoing(row) : QPixmap(), parent), fullHeight_(row.height()) {
    setObjectName("leavingRow");
    setFixedHeight(fullHeight_);
    setMinimumWidth(0);
}

void LeavingRow::leave() {
    animation()->start();
}

void LeavingRow::stepped() {
    // The place closes with the fade, so the rows below move up under the list's spring.
    setFixedHeight(static_cast<int>(std::lround(fullHeight_ * (1 - progress()))));
}

void LeavingRow::paintEvent(QPaintEvent*) {
    const QPixmap& shot = picture();
    if (progress() >= 1 || shot.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(1 - progress());
    // The scale runs from 1 to 0.96, so halfway through it is 0.98.
    const double scale = 1 - (1 - kEndScale) * progress();
    const QSizeF size = QSizeF(shot.deviceIndependentSize()) * scale;
    const QPointF centre = QRectF(rect()).center();
    // The picture stays centred as the row's height shrinks, so it is cut equally at the top and
    // bottom.
    painter.drawPixmap(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size), shot,
                       QRectF(shot.rect()));
}

} // namespace quaymark
