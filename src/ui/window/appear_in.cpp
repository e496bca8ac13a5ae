#include "ui/window/appear_in.h"

#include "ui/kit/widgets/motion.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/window/appear_in_model.h"
#include "ui/window/card_shadow.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include <chrono>

namespace quaymark {

namespace {

AppearInModel::Instant monotonicNow() {
    return std::chrono::steady_clock::now().time_since_epoch();
}

} // namespace

AppearIn* AppearIn::apply(QWidget* item, int order) {
    return new AppearIn(item, order);
}

AppearIn::AppearIn(QWidget* item, int order)
    : QObject(item), item_(item), order_(order),
      shown_(quaymark::AppearInModel::initialShown(monotonicNow())) {
    // Qt cannot paint a graphics effect inside another (a card's hover lift inside this fade): such
    // an item is shown at once rather than drawn broken while it fades. A lifted card fades through
    // its own shadow effect, together with its shadow.
    const auto children = item_->findChildren<QWidget*>();
    const bool nestsEffect =
        std::any_of(children.begin(), children.end(), [](QWidget* child) { return child->graphicsEffect(); });
    auto* lifted = qobject_cast<CardShadowEffect*>(item_->graphicsEffect());
    if (!shown_ && !reduceMotion() && !nestsEffect && (lifted || !item_->graphicsEffect())) {
        if (lifted) {
            lifted_ = lifted;
        } else {
            effect_ = new QGraphicsOpacityEffect;
            item_->setGraphicsEffect(effect_);
        }
        fading()->setProperty("opacity", 0.0);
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
        if (reduceMotion()) finish();
        return;
    }
    shown_ = true;
    const int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(*delay).count());
    QTimer::singleShot(ms, this, [this] {
        QObject* target = fading();
        if (!target) return;
        auto* fade = new QPropertyAnimation(target, "opacity", this);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->setEasingCurve(springEasing());
        fade->setDuration(springMilliseconds());
        connect(fade, &QPropertyAnimation::finished, this, [this] { finish(); });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

QObject* AppearIn::fading() const {
    if (effect_) return effect_;
    return lifted_.data();
}

void AppearIn::finish() {
    if (effect_) item_->setGraphicsEffect(nullptr); // deletes the effect
    effect_ = nullptr;
    if (lifted_) lifted_->setOpacity(1); // the shadow stays with the card
    lifted_ = nullptr;
}

} // namespace quaymark
