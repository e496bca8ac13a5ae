#include "ui/kit/widgets/appear_in.h"

#include "ui/kit/appear_in_model.h"
#include "ui/kit/widgets/motion.h"
#include "ui/kit/widgets/reduce_motion.h"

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
    // an item is shown at once rather than drawn broken while it fades.
    const auto children = item_->findChildren<QWidget*>();
    const bool nestsEffect =
        item_->graphicsEffect() ||
        std::any_of(children.begin(), children.end(), [](QWidget* child) { return child->graphicsEffect(); });
    if (!shown_ && !reduceMotion() && !nestsEffect) {
        effect_ = new QGraphicsOpacityEffect;
        effect_->setOpacity(0);
        item_->setGraphicsEffect(effect_);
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
        if (effect_ && reduceMotion()) item_->setGraphicsEffect(nullptr), effect_ = nullptr;
        return;
    }
    shown_ = true;
    const int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(*delay).count());
    QTimer::singleShot(ms, this, [this] {
        if (!effect_) return;
        auto* fade = new QPropertyAnimation(effect_, "opacity", this);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->setEasingCurve(springEasing());
        fade->setDuration(springMilliseconds());
        connect(fade, &QPropertyAnimation::finished, this, [this] {
            item_->setGraphicsEffect(nullptr); // deletes the effect
            effect_ = nullptr;
        });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

} // namespace quaymark
