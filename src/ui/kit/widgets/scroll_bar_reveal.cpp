#include "ui/kit/widgets/scroll_bar_reveal.h"

#include "ui/kit/widgets/motion.h"

#include <QEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>

namespace quaymark {

ScrollBarReveal::ScrollBarReveal(QScrollBar* bar)
    : QObject(bar), bar_(bar), linger_(new QTimer(this)), fade_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("kitScrollBarReveal"));
    linger_->setObjectName(QStringLiteral("linger"));
    linger_->setSingleShot(true);
    linger_->setInterval(kLingerMs);
    connect(linger_, &QTimer::timeout, this, [this] {
        fade_->stop();
        fade_->setStartValue(opacity_);
        fade_->setEndValue(0.0);
        fade_->setDuration(kFadeMs);
        startOrFinish(fade_);
    });
    connect(fade_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setOpacity(value.toDouble()); });
    // The user's scrolling (wheel, keys, dragging or clicking the bar), not the views' own moves.
    connect(bar, &QAbstractSlider::actionTriggered, this, [this] {
        reveal();
        linger();
    });
    bar->setAttribute(Qt::WA_Hover);
    bar->installEventFilter(this);
}

ScrollBarReveal* ScrollBarReveal::of(const QObject* bar) {
    return bar ? bar->findChild<ScrollBarReveal*>(QStringLiteral("kitScrollBarReveal"),
                                                  Qt::FindDirectChildrenOnly)
               : nullptr;
}

void ScrollBarReveal::detach() {
    if (bar_) {
        bar_->removeEventFilter(this);
        disconnect(bar_, nullptr, this, nullptr);
    }
    linger_->stop();
    fade_->stop();
    setObjectName(QString());
}

bool ScrollBarReveal::eventFilter(QObject* watched, QEvent* event) {
    if (watched != bar_) return false;
    switch (event->type()) {
    case QEvent::HoverEnter:
        hovered_ = true;
        reveal();
        break;
    case QEvent::HoverLeave:
        hovered_ = false;
        linger();
        bar_->update();
        break;
    case QEvent::MouseButtonPress:
        pressed_ = true;
        reveal();
        break;
    case QEvent::MouseButtonRelease:
        pressed_ = false;
        linger();
        break;
    case QEvent::Hide:
        // A hidden bar waits for nothing; it shows again at rest.
        linger_->stop();
        fade_->stop();
        hovered_ = pressed_ = false;
        opacity_ = 0;
        break;
    default:
        break;
    }
    return false;
}

void ScrollBarReveal::reveal() {
    linger_->stop();
    fade_->stop();
    setOpacity(1);
}

void ScrollBarReveal::linger() {
    if (!hovered_ && !pressed_) linger_->start();
}

void ScrollBarReveal::setOpacity(double opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    if (bar_) bar_->update();
}

} // namespace quaymark
