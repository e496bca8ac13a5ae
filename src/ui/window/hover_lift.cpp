#include "ui/window/hover_lift.h"

#include "ui/kit/widgets/card_frame.h"
#include "ui/kit/widgets/motion.h"
#include "ui/window/card_shadow.h"

#include <QEvent>
#include <QVariantAnimation>
#include <QWidget>

namespace quaymark {

HoverLift* HoverLift::apply(QWidget* card) {
    return new HoverLift(card);
}

namespace {

// The card's corner radius, from the card frame it holds.
double cornerRadiusOf(const QWidget* card) {
    const auto* frame = card->findChild<CardFrame*>();
    return frame ? frame->cornerRadius() : 12;
}

} // namespace

HoverLift::HoverLift(QWidget* card)
    : QObject(card), card_(card), shadow_(new CardShadowEffect(card, cornerRadiusOf(card))),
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
    shadow_->setLift(progress);
}

} // namespace quaymark
