/*
 * Attaches a hover lift to a card and drives it through the card's motion effect. A pointer
 * watcher reports entering and leaving to setHovering, which restarts a spring animation from the
 * effect's current lift towards 1 or 0. Each animation value then sets the effect's lift and
 * scale. The effect's two shadow states are set once, from HoverLiftModel, when the lift is made.
 * A card without an effect still tracks hovering but nothing animates.
 */
#include "ui/window/parts/hover_lift.h"

#include "ui/kit/widgets/motion.h"
#include "ui/kit/widgets/motion_effect.h"
#include "ui/kit/widgets/pointer_hover.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/kit/widgets/spring_easing.h"
#include "ui/window/parts/hover_lift_model.h"

#include <QEvent>
#include <QVariantAnimation>
#include <QWidget>

namespace quaymark {

namespace {

// The one spring every lift runs on, handed to useSpring as a template argument below.
constexpr Spring kLiftSpring{0.3, 0.72};

// Carries the model's shadow fields over in CastShadow's order: opacity, radius, then downward
// offset.
CastShadow castShadow(const HoverLiftModel::Lift& lift) {
    return {lift.shadowOpacity, lift.shadowRadius, lift.shadowOffsetY};
}

} // namespace

// The lift is a QObject child of the card, so the card deletes it with itself and callers need not
// keep the pointer.
HoverLift* HoverLift::apply(QWidget* card) {
    return new HoverLift(card);
}

HoverLift::HoverLift(QWidget* card)
    : QObject(card), card_(card), effect_(MotionEffect::of(card)), animation_(new QVariantAnimation(this)) {
    // A card inside another effect keeps its hover flag but draws no lift.
    if (effect_)
        effect_->setShadows(castShadow(HoverLiftModel::lift(false, true)),
                            castShadow(HoverLiftModel::lift(true, true)));
    // Pointer entry and exit reach setHovering only through this callback.
    new PointerHover(card_, [this](bool inside) { setHovering(inside); });
    useSpring<kLiftSpring>(animation_);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { applyProgress(value.toDouble()); });
    // Puts the effect in its resting state at once, so the first paint shows scale 1 and the low
    // shadow.
    if (effect_) applyProgress(0);
}

void HoverLift::setHovering(bool hovering) {
    // Repeated reports of the same state do not restart a running animation.
    if (hovering == hovering_) return;
    hovering_ = hovering;
    if (!effect_) return;
    animation_->stop();
    // Starting from the effect's present lift rather than 0 or 1 lets a leave halfway through a
    // rise turn back from where the card stands.
    animation_->setStartValue(effect_->lift());
    animation_->setEndValue(hovering ? 1.0 : 0.0);
    startOrFinish(animation_);
}

void HoverLift::applyProgress(double progress) {
    // The shadow moves between its two states also with motion reduced; the card grows only without.
    effect_->setLift(progress);
    // Reduce Motion is read on every frame; for example, grown is 1.012 without it, so progress
    // 0.5 gives scale 1.006, and with it grown is 1.0, so the scale stays 1.
    const double grown = HoverLiftModel::lift(true, reduceMotion()).scale;
    effect_->setLiftScale(1 + (grown - 1) * progress);
}

} // namespace quaymark
