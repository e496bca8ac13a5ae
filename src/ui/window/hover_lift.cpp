#include "ui/window/hover_lift.h"

#include "ui/kit/widgets/motion.h"
#include "ui/window/hover_lift_model.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QVariantAnimation>
#include <QWidget>

namespace quaymark {

HoverLift* HoverLift::apply(QWidget* card) {
    return new HoverLift(card);
}

HoverLift::HoverLift(QWidget* card)
    : QObject(card), card_(card), shadow_(new QGraphicsDropShadowEffect),
      animation_(new QVariantAnimation(this)) {
    card_->setGraphicsEffect(shadow_); // the card owns it from here
    card_->setAttribute(Qt::WA_Hover);
    card_->installEventFilter(this);
    animation_->setEasingCurve(springEasing());
    animation_->setDuration(springMilliseconds());
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { applyProgress(value.toDouble()); });
    applyProgress(0);
}

bool HoverLift::eventFilter(QObject* watched, QEvent* event) {
    if (watched == card_) {
        if (event->type() == QEvent::Enter) setHovering(true);
        if (event->type() == QEvent::Leave) setHovering(false);
    }
    return QObject::eventFilter(watched, event);
}

void HoverLift::setHovering(bool hovering) {
    if (hovering == hovering_) return;
    hovering_ = hovering;
    animation_->stop();
    animation_->setStartValue(animation_->currentValue().isValid() ? animation_->currentValue()
                                                                   : QVariant(0.0));
    animation_->setEndValue(hovering ? 1.0 : 0.0);
    startOrFinish(animation_);
}

void HoverLift::applyProgress(double progress) {
    // The shadow moves between its two states; it deepens also with motion reduced.
    const auto rest = HoverLiftModel::lift(false, true);
    const auto up = HoverLiftModel::lift(true, true);
    const auto mix = [progress](double a, double b) { return a + (b - a) * progress; };
    shadow_->setColor(
        QColor::fromRgbF(0, 0, 0, static_cast<float>(mix(rest.shadowOpacity, up.shadowOpacity))));
    shadow_->setBlurRadius(2 * mix(rest.shadowRadius, up.shadowRadius));
    shadow_->setOffset(0, mix(rest.shadowOffsetY, up.shadowOffsetY));
}

} // namespace quaymark
