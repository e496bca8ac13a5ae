#include "ui/window/ports/leaving_row.h"

#include "ui/kit/widgets/motion.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace quaymark {

namespace {

constexpr double kEndScale = 0.96;

} // namespace

LeavingRow::LeavingRow(QWidget& row, QWidget* parent)
    : QWidget(parent), picture_(row.grab()), fullHeight_(row.height()),
      animation_(new QVariantAnimation(this)) {
    setObjectName("leavingRow");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedHeight(fullHeight_);
    setMinimumWidth(0);
    animation_->setDuration(springMilliseconds());
    animation_->setEasingCurve(springEasing());
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = std::clamp(value.toDouble(), 0.0, 1.0);
        // The place closes with the fade, so the rows below move up under the list's spring.
        setFixedHeight(static_cast<int>(std::lround(fullHeight_ * (1 - progress_))));
        update();
    });
    connect(animation_, &QVariantAnimation::finished, this, &QObject::deleteLater);
}

void LeavingRow::leave() {
    animation_->start();
}

void LeavingRow::paintEvent(QPaintEvent*) {
    if (progress_ >= 1 || picture_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(1 - progress_);
    const double scale = 1 - (1 - kEndScale) * progress_;
    const QSizeF size = QSizeF(picture_.deviceIndependentSize()) * scale;
    const QPointF centre = QRectF(rect()).center();
    painter.drawPixmap(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size), picture_,
                       QRectF(picture_.rect()));
}

} // namespace quaymark
