#include "ui/kit/widgets/fading_picture.h"

#include "ui/kit/widgets/motion.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace quaymark {

FadingPicture::FadingPicture(QWidget& widget, QRect geometry, QWidget* parent)
    : FadingPicture(widget, parent) {
    setGeometry(geometry);
}

FadingPicture::FadingPicture(QWidget& widget, QWidget* parent, bool takePicture)
    : QWidget(parent), picture_(takePicture ? widget.grab() : QPixmap()),
      animation_(new QVariantAnimation(this)) {
    setObjectName("fadingPicture");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    animation_->setDuration(springMilliseconds());
    animation_->setEasingCurve(springEasing());
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = std::clamp(value.toDouble(), 0.0, 1.0);
        stepped();
        update();
    });
    connect(animation_, &QVariantAnimation::finished, this, &QObject::deleteLater);
}

void FadingPicture::fade() {
    show();
    animation_->start();
}

void FadingPicture::paintEvent(QPaintEvent*) {
    if (progress_ >= 1 || picture_.isNull()) return;
    QPainter painter(this);
    painter.setOpacity(1 - progress_);
    painter.drawPixmap(QPointF(0, 0), picture_);
}

} // namespace quaymark
