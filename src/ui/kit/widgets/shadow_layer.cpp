#include "ui/kit/widgets/shadow_layer.h"

#include "ui/kit/widgets/host_cover.h"
#include "ui/kit/widgets/motion_effect.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace quaymark {

namespace {

const MotionEffect* shadowOf(const QWidget* card) {
    const auto* effect = card ? qobject_cast<const MotionEffect*>(card->graphicsEffect()) : nullptr;
    return effect && effect->castsShadow() ? effect : nullptr;
}

} // namespace

ShadowLayer* ShadowLayer::install(QWidget* host) {
    if (auto* layer = host->findChild<ShadowLayer*>(QString(), Qt::FindDirectChildrenOnly)) return layer;
    return new ShadowLayer(host);
}

ShadowLayer* ShadowLayer::near(const QWidget* widget) {
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (auto* layer = up->findChild<ShadowLayer*>(QString(), Qt::FindDirectChildrenOnly)) return layer;
    return nullptr;
}

ShadowLayer::ShadowLayer(QWidget* host) : QWidget(host) {
    setObjectName("shadowLayer");
    coverHost(this, host);
    lower();
    show();
}

void ShadowLayer::add(QWidget* card) {
    if (holds(card)) {
        changed(card);
        return;
    }
    cards_.push_back({card, shadowRect(card)});
    card->installEventFilter(this);
    connect(card, &QObject::destroyed, this, [this](QObject* gone) { forget(gone); });
    watchAncestors(card);
    update(cards_.back().drawn);
}

void ShadowLayer::remove(QWidget* card) {
    if (!holds(card)) return;
    card->removeEventFilter(this);
    disconnect(card, &QObject::destroyed, this, nullptr);
    forget(card);
}

std::vector<ShadowLayer::Card>::iterator ShadowLayer::find(const QObject* card) {
    return std::find_if(cards_.begin(), cards_.end(), [&](const Card& c) { return c.widget == card; });
}

void ShadowLayer::forget(const QObject* card) {
    const auto it = find(card);
    if (it == cards_.end()) return;
    update(it->drawn);
    cards_.erase(it);
}

bool ShadowLayer::holds(const QWidget* card) const {
    return std::any_of(cards_.begin(), cards_.end(), [&](const Card& c) { return c.widget == card; });
}

void ShadowLayer::changed(QWidget* card) {
    const auto it = find(card);
    if (it == cards_.end()) return;
    const QRect now = shadowRect(card);
    update(QRegion(it->drawn).united(now));
    it->drawn = now;
}

QRectF ShadowLayer::boxOf(const QWidget* card) const {
    return {QPointF(card->mapTo(parentWidget(), QPoint(0, 0))), QSizeF(card->size())};
}

QRect ShadowLayer::shadowRect(const QWidget* card) const {
    const MotionEffect* effect = shadowOf(card);
    if (!effect || !card->isVisible()) return {};
    return effect->shadowArea(boxOf(card)).toAlignedRect();
}

void ShadowLayer::watchAncestors(QWidget* card) {
    // A card's place in the host changes also when a grid or block above it moves.
    for (QWidget* up = card->parentWidget(); up && up != parentWidget(); up = up->parentWidget()) {
        if (std::any_of(watched_.begin(), watched_.end(),
                        [&](const QPointer<QWidget>& w) { return w == up; }))
            continue;
        std::erase_if(watched_, [](const QPointer<QWidget>& w) { return !w; });
        watched_.emplace_back(up);
        up->installEventFilter(this);
    }
}

void ShadowLayer::refreshAll() {
    for (Card& card : cards_) {
        if (!card.widget) continue;
        const QRect now = shadowRect(card.widget);
        if (now == card.drawn) continue;
        update(QRegion(card.drawn).united(now));
        card.drawn = now;
    }
}

bool ShadowLayer::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == parent()) {
        if (type == QEvent::Resize) setGeometry(parentWidget()->rect());
        if (type == QEvent::ChildAdded) lower();
    } else if (type == QEvent::Move || type == QEvent::Resize) {
        if (const auto* card = qobject_cast<QWidget*>(watched); card && holds(card))
            changed(const_cast<QWidget*>(card));
        else
            refreshAll();
    } else if (type == QEvent::Hide) {
        if (auto* card = qobject_cast<QWidget*>(watched); card && holds(card)) remove(card);
    }
    return QWidget::eventFilter(watched, event);
}

void ShadowLayer::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    for (const Card& card : cards_) {
        const MotionEffect* effect = shadowOf(card.widget);
        if (!effect || !card.widget->isVisible() || !event->region().intersects(card.drawn)) continue;
        painter.save();
        effect->paintShadow(painter, boxOf(card.widget));
        painter.restore();
    }
}

} // namespace quaymark
