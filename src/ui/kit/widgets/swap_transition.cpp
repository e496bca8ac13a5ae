/*
 * Cross-fades a slot from its old content to its new one using two pictures. begin() grabs the
 * slot before the caller changes it, and play() grabs it again once the layout has placed the new
 * content. A child overlay on top of the slot then paints both pictures sliding and fading as the
 * animation runs from 0 to 1. The overlay ignores the mouse and removes itself when the animation
 * finishes or does not run.
 */
#include "ui/kit/widgets/swap_transition.h"

#include "ui/kit/widgets/motion.h"
#include "ui/kit/widgets/reduce_motion.h"

#include <QLayout>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace quaymark {

SwapTransition* SwapTransition::begin(QWidget* slot) {
    if (reduceMotion() || !slot->isVisible()) return nullptr;
    // A swap under way is part of what is drawn now; the new one takes over from its picture.
    QPixmap before = slot->grab();
    for (auto* running : slot->findChildren<SwapTransition*>(Qt::FindDirectChildrenOnly)) {
        running->hide();
        running->deleteLater();
    }
    return new SwapTransition(slot, std::move(before));
}

SwapTransition::SwapTransition(QWidget* slot, QPixmap before)
    : QWidget(slot), before_(std::move(before)), animation_(new QVariantAnimation(this)) {
    setObjectName("swapTransition");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = std::clamp(value.toDouble(), 0.0, 1.0);
        update();
    });
    connect(animation_, &QVariantAnimation::finished, this, [this] {
        hide();
        deleteLater();
    });
}

void SwapTransition::play() {
    QWidget* slot = parentWidget();
    // Activating the layout first places the new content, so the second grab shows it where it
    // will finally sit.
    if (slot->layout()) slot->layout()->activate();
    after_ = slot->grab();
    setGeometry(slot->rect());
    raise();
    show();
    startOrFinish(animation_);
    // If the animation is not running after startOrFinish, the overlay is removed here rather than
    // left covering the slot.
    if (animation_->state() != QAbstractAnimation::Running) {
        hide();
        deleteLater();
    }
}

void SwapTransition::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Covers the new content in its place while its picture moves in.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const double width = this->width();
    painter.setOpacity(1 - progress_);
    // At progress 0.5 on a 200-wide slot, both pictures sit 100 px from the left at half opacity.
    // The old one travels from 0 to 200 and the new one from 200 to 0.
    painter.drawPixmap(QPointF(width * progress_, 0), before_);
    painter.setOpacity(progress_);
    painter.drawPixmap(QPointF(width * (1 - progress_), 0), after_);
}

} // namespace quaymark
