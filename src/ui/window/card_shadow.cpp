#include "ui/window/card_shadow.h"

#include "ui/kit/widgets/continuous_rect.h"
#include "ui/window/hover_lift_model.h"

#include <QBackingStore>
#include <QCache>
#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPaintDevice>
#include <QPainter>
#include <QWidget>

#include <cmath>
#include <tuple>

namespace quaymark {

namespace {

// Qt's blur spreads a shadow over its whole radius; the lift's radius is half of it.
double blurOf(const HoverLiftModel::Lift& lift) {
    return 2 * lift.shadowRadius;
}

int marginOf(const HoverLiftModel::Lift& lift) {
    return static_cast<int>(std::ceil(blurOf(lift))) + 1;
}

// The card's silhouette in black, blurred, with room for the blur on every side.
QImage blurredSilhouette(QSizeF size, double cornerRadius, double blur, int margin, qreal ratio) {
    const QSize pixels = (QSizeF(size.width() + 2 * margin, size.height() + 2 * margin) * ratio).toSize();
    QImage shape(pixels, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter painter(&shape);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        painter.fillPath(continuousRoundedRect(QRectF(QPointF(margin, margin), size), cornerRadius),
                         Qt::black);
    }
    QGraphicsScene scene;
    auto* item = scene.addPixmap(QPixmap::fromImage(shape));
    auto* effect = new QGraphicsBlurEffect;
    effect->setBlurRadius(blur * ratio);
    effect->setBlurHints(QGraphicsBlurEffect::PerformanceHint);
    item->setGraphicsEffect(effect);
    QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    scene.render(&painter, QRectF(out.rect()), QRectF(shape.rect()));
    painter.end();
    out.setDevicePixelRatio(ratio);
    return out;
}

// Shared by all cards: cards of one size in one grid share their pictures.
const QImage& cachedShadow(QSizeF size, double cornerRadius, bool lifted, qreal ratio) {
    static QCache<QString, QImage> cache(64);
    const QString key = QStringLiteral("%1x%2 r%3 %4 @%5")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(cornerRadius)
                            .arg(lifted)
                            .arg(ratio);
    if (QImage* found = cache.object(key)) return *found;
    const auto lift = HoverLiftModel::lift(lifted, true);
    auto* image = new QImage(blurredSilhouette(size, cornerRadius, blurOf(lift), marginOf(lift), ratio));
    cache.insert(key, image);
    return *image;
}

} // namespace

CardShadowEffect::CardShadowEffect(QWidget* card, double cornerRadius)
    : QGraphicsEffect(card), card_(card), cornerRadius_(cornerRadius) {}

void CardShadowEffect::setLift(double progress) {
    if (progress == lift_) return;
    lift_ = progress;
    update();
}

void CardShadowEffect::setOpacity(qreal opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    update();
}

QRectF CardShadowEffect::boundingRectFor(const QRectF& rect) const {
    // Always room for the lifted shadow, so lifting changes no geometry.
    const auto up = HoverLiftModel::lift(true, true);
    const double margin = marginOf(up);
    return rect.united(rect.translated(0, up.shadowOffsetY).adjusted(-margin, -margin, margin, margin));
}

void CardShadowEffect::draw(QPainter* painter) {
    if (opacity_ <= 0) return;
    const QRectF box = sourceBoundingRect(Qt::LogicalCoordinates);
    if (!box.isEmpty()) {
        const auto rest = HoverLiftModel::lift(false, true);
        const auto up = HoverLiftModel::lift(true, true);
        const double offset = rest.shadowOffsetY + (up.shadowOffsetY - rest.shadowOffsetY) * lift_;
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        painter->save();
        // The two shadows cross-fade as the card lifts.
        for (const auto& [lifted, weight] : {std::pair{false, 1 - lift_}, std::pair{true, lift_}}) {
            if (weight <= 0) continue;
            const auto lift = lifted ? up : rest;
            const double margin = marginOf(lift);
            painter->setOpacity(opacity_ * weight * lift.shadowOpacity);
            painter->drawImage(box.adjusted(-margin, -margin + offset, margin, margin + offset),
                               cachedShadow(box.size(), cornerRadius_, lifted, ratio));
        }
        painter->restore();
    }
    // Painting on screen, the card draws itself straight through, clipped to what changed (a
    // pulse in it repaints just its ring). Qt lands such a card elsewhere when the window is
    // rendered into an image, so there, and while it fades, it is drawn as one picture in device
    // pixels, as Qt's own effects draw it.
    QBackingStore* store = card_ ? card_->window()->backingStore() : nullptr;
    if (opacity_ >= 1 && store && painter->device() == store->paintDevice()) {
        drawSource(painter);
        return;
    }
    QPoint at;
    const Qt::CoordinateSystem system = sourceIsPixmap() ? Qt::LogicalCoordinates : Qt::DeviceCoordinates;
    const QPixmap pixmap = sourcePixmap(system, &at, QGraphicsEffect::NoPad);
    if (pixmap.isNull()) return;
    painter->save();
    painter->setOpacity(painter->opacity() * opacity_);
    if (system == Qt::DeviceCoordinates) painter->setWorldTransform(QTransform());
    painter->drawPixmap(at, pixmap);
    painter->restore();
}

} // namespace quaymark
