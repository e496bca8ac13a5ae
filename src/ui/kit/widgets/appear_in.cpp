/*
 * Gives one widget a delayed spring entrance when it is first shown. The object is parented to the
 * item, so it lives as long as the item does, and it watches the item's Show events. AppearInModel
 * decides whether the item starts shown and how long to wait. The animation then drives the item's
 * MotionEffect from progress 0 to 1, and settle() lets the effect go.
 */
#include "ui/kit/widgets/appear_in.h"

#include "ui/kit/appear_in_model.h"
#include "ui/kit/widgets/motion.h"
#include "ui/kit/widgets/motion_effect.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/kit/widgets/spring_easing.h"

#include <QEvent>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <chrono>

namespace quaymark {

namespace {

// A slower, looser spring than the list spring: a 0.5 s response and a damping fraction of 0.82.
constexpr Spring kRiseSpring{0.5, 0.82};

// The steady clock is used so that changes to the wall clock do not shift the entrance window.
AppearInModel::Instant monotonicNow() {
    return std::chrono::steady_clock::now().time_since_epoch();
}

} // namespace

AppearIn* AppearIn::apply(QWidget* item, int order) {
    // The item owns the returned object as its Qt parent.
    return new AppearIn(item, order);
}

AppearIn::AppearIn(QWidget* item, int order)
    : QObject(item), item_(item), order_(order),
      shown_(quaymark::AppearInModel::initialShown(monotonicNow())) {
    // An item whose effect would nest with another is shown at once rather than drawn broken
    // while it rises; its own hover lift shares the effect.
    if (!shown_ && !reduceMotion()) {
        effect_ = MotionEffect::of(item_);
        // Applying progress 0 at once hides the item before its first paint.
        if (effect_) applyProgress(0);
    }
    item_->installEventFilter(this);
}

bool AppearIn::eventFilter(QObject* watched, QEvent* event) {
    if (watched == item_ && event->type() == QEvent::Show) appear();
    return QObject::eventFilter(watched, event);
}

void AppearIn::appear() {
    const auto delay = quaymark::AppearInModel::onAppear(order_, shown_, reduceMotion(), monotonicNow());
    if (!delay) {
        // With reduced motion and no delay, the effect jumps straight to its end state.
        if (effect_ && reduceMotion()) settle();
        return;
    }
    shown_ = true;
    // The delay is cut to whole milliseconds for the single-shot timer.
    const int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(*delay).count());
    QTimer::singleShot(ms, this, [this] {
        if (!effect_) return;
        rise_ = new QVariantAnimation(this);
        useSpring<kRiseSpring>(rise_);
        rise_->setStartValue(0.0);
        rise_->setEndValue(1.0);
        connect(rise_, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { applyProgress(value.toDouble()); });
        connect(rise_, &QVariantAnimation::finished, this, [this] {
            // deleteLater is used because this runs inside the animation's own finished signal.
            rise_->deleteLater();
            rise_ = nullptr;
            settle();
        });
        startOrFinish(rise_);
    });
}

void AppearIn::applyProgress(double progress) {
    using namespace AppearInModel;
    // Only the opacity is clamped; offset and scale follow the spring's slight overshoot past 1.
    effect_->setOpacity(std::clamp(progress, 0.0, 1.0));
    // At progress 0 the item sits kHiddenOffset down at kHiddenScale, and at 1 it is at rest with
    // no offset and full scale.
    effect_->setOffset({0, kHiddenOffset * (1 - progress)});
    effect_->setScale(kHiddenScale + (1 - kHiddenScale) * progress);
}

void AppearIn::settle() {
    applyProgress(1);
    // A resting effect with nothing else to draw goes, so the item paints directly again.
    if (effect_->isIdentity()) item_->setGraphicsEffect(nullptr);
    // effect_ is dropped either way; an effect still needed for the hover lift stays on the item
    // and is not deleted here.
    effect_ = nullptr;
}

} // namespace quaymark
