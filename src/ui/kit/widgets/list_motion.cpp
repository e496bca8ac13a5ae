#include "ui/kit/widgets/list_motion.h"

#include "ui/kit/widgets/motion.h"
#include "ui/kit/widgets/motion_effect.h"
#include "ui/kit/widgets/reduce_motion.h"

#include <QVariantAnimation>

#include <algorithm>

namespace quaymark {

ListMotion::ListMotion(QObject* parent)
    : QObject(parent), animation_(springAnimation(
                           this, [this](double progress) { apply(progress); }, [this] { land(); })) {}

QPointF ListMotion::drawnOffset(const QWidget* view) {
    const auto* effect = qobject_cast<const MotionEffect*>(view->graphicsEffect());
    return effect ? effect->offset() : QPointF();
}

void ListMotion::start(std::vector<Move> moves) {
    animation_->stop();
    land();
    if (reduceMotion()) return;
    for (Move& move : moves) {
        if (!move.view || (move.from.isNull() && move.fromOpacity >= 1)) continue;
        if (!MotionEffect::of(move.view)) continue; // it draws through an effect of its own
        moves_.push_back(std::move(move));
    }
    if (moves_.empty()) return;
    apply(0);
    animation_->start();
}

bool ListMotion::isMoving() const {
    return animation_->state() == QAbstractAnimation::Running;
}

void ListMotion::apply(double progress) {
    for (const Move& move : moves_) {
        if (!move.view) continue;
        auto* effect = qobject_cast<MotionEffect*>(move.view->graphicsEffect());
        if (!effect) continue;
        effect->setOffset(move.from * (1 - progress));
        effect->setOpacity(std::min(1.0, move.fromOpacity + (1 - move.fromOpacity) * progress));
    }
}

void ListMotion::land() {
    apply(1);
    for (const Move& move : moves_) {
        if (!move.view) continue;
        auto* effect = qobject_cast<MotionEffect*>(move.view->graphicsEffect());
        if (effect && effect->isIdentity()) move.view->setGraphicsEffect(nullptr);
    }
    moves_.clear();
}

} // namespace quaymark
