#include "ui/kit/widgets/fading_picture.h"

#include "ui/kit/widgets/motion.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <utility>

namespace quaymark {

QPixmap pictureOfGoing(QWidget& widget) {
    QWidget* parent = widget.parentWidget();
    if (!parent) return widget.grab();
    const QPoint at = widget.pos();
    const qreal ratio = widget.devicePixelRatioF();
    // A hidden window of its own that looks like the parent: rendering walks only the widget.
    // The widget stays there, as a move back would walk the whole window's focus chain again;
    // the stage goes with it.
    auto* stage = new QWidget;
    stage->setPalette(parent->palette());
    stage->setFont(parent->font());
    widget.setParent(stage);
    widget.move(at);
    QPixmap picture(widget.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    widget.render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    stage->deleteLater();
    // Never past the view it left, whose parts its callbacks (a hover's, a timer's) reach into: a
    // view may go before control is back in the event loop.
    QObject::connect(parent, &QObject::destroyed, stage, [stage] { delete stage; });
    return picture;
}

FadingPicture::FadingPicture(QWidget& widget, QRect geometry, QWidget* parent)
    : FadingPicture(widget.grab(), parent) {
    setGeometry(geometry);
}

FadingPicture::FadingPicture(QPixmap picture, QRect geometry, QWidget* parent)
    : FadingPicture(std::move(picture), parent) {
    setGeometry(geometry);
}

FadingPicture::FadingPicture(QPixmap picture, QWidget* parent)
    : QWidget(parent), picture_(std::move(picture)), animation_(new QVariantAnimation(this)) {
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
