/*
 * Paints a square symbol button whose look follows two animations. fade_ moves hoverProgress_
 * toward 1 or 0 as PointerHover reports the pointer entering or leaving. replace_ moves
 * replaceProgress_ from 0 to 1 after setSystemImage. Each animation's valueChanged stores the
 * value and schedules a repaint, and paintEvent reads both values to blend the hover fill, the
 * tint and the outgoing and incoming symbols. A click runs the optional action.
 */
#include "ui/kit/widgets/icon_button.h"

#include "ui/kit/kit_geometry.h"
#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/focus_ring.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_paint.h"
#include "ui/kit/widgets/motion.h"
#include "ui/kit/widgets/pointer_hover.h"
#include "ui/kit/widgets/symbol_painter.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

#include <utility>

namespace quaymark {

namespace {

// Per-channel linear blend, alpha included: t = 0 gives from, t = 1 gives to, and t = 0.5 takes a
// red of 1.0 toward 0.0 to 0.5.
QColor mix(const QColor& from, const QColor& to, double t) {
    return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * t),
                            static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * t),
                            static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * t),
                            static_cast<float>(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

} // namespace

IconButton::IconButton(QString title, std::string systemImage, Color tint, std::function<void()> action,
                       QWidget* parent)
    : QAbstractButton(parent), systemImage_(std::move(systemImage)), replace_(new QVariantAnimation(this)),
      tint_(tint), fade_(new QVariantAnimation(this)) {
    const int side = static_cast<int>(kIconButtonMetrics.side);
    setFixedSize(side, side);
    setCursor(Qt::ArrowCursor);
    setTitle(title);
    // Hover counts only while enabled; a disabled button under the pointer reports false, so its
    // highlight fades out.
    new PointerHover(this, [this](bool inside) { setHovered(inside && isEnabled()); });
    fade_->setDuration(static_cast<int>(kIconButtonMetrics.hoverSeconds * 1000));
    fade_->setEasingCurve(QEasingCurve::OutCubic);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        hoverProgress_ = value.toDouble();
        update();
    });
    replace_->setDuration(200);
    replace_->setEasingCurve(QEasingCurve::OutCubic);
    connect(replace_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        replaceProgress_ = value.toDouble();
        update();
    });
    // Without an action nothing is connected; clicked is still emitted for any other listener.
    if (action) connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void IconButton::setTitle(const QString& title) {
    setToolTip(plainToolTip(title));
    setAccessibleName(title);
}

void IconButton::setTint(Color tint) {
    if (tint == tint_) return;
    tint_ = tint;
    update();
}

void IconButton::setSystemImage(std::string systemImage) {
    if (systemImage == systemImage_) return;
    // The old name is kept for paintEvent to shrink away while the new one grows in.
    previousImage_ = std::exchange(systemImage_, std::move(systemImage));
    // Stopping and resetting restart a replacement already in flight from 0; setting
    // replaceProgress_ directly makes the next paint begin there even before the first
    // valueChanged arrives.
    replace_->stop();
    replace_->setStartValue(0.0);
    replace_->setEndValue(1.0);
    replaceProgress_ = 0;
    startOrFinish(replace_);
    update();
}

QSize IconButton::sizeHint() const {
    const int side = static_cast<int>(kIconButtonMetrics.side);
    return {side, side};
}

void IconButton::setHovered(bool hovered) {
    if (hovered == hovered_) return;
    hovered_ = hovered;
    const double target = hovered ? 1.0 : 0.0;
    fade_->stop();
    // Starting from the current progress reverses smoothly: leaving at 0.4 fades from 0.4 to 0
    // rather than jumping.
    fade_->setStartValue(hoverProgress_);
    fade_->setEndValue(target);
    startOrFinish(fade_);
}

void IconButton::paintEvent(QPaintEvent*) {
    const IconButtonMetrics m = kIconButtonMetrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, m.side, m.side);
    const QColor primary = resolveColor(NamedColor::primary, palette());
    if (hoverProgress_ > 0)
        painter.fillPath(continuousRoundedRect(box, m.cornerRadius),
                         withOpacity(primary, m.hoverFillOpacity * hoverProgress_));
    // Drawn after the hover fill and before the symbol, so the fill never covers the ring.
    paintFocusRing(painter, *this, box, m.cornerRadius);
    QColor color = mix(resolveColor(tint_, palette()), primary, hoverProgress_);
    // The disabled dimming applies after the hover blend, so it holds at any hover progress.
    if (!isEnabled()) color = withOpacity(color, 0.35);
    // At replaceProgress_ 0.3 the old symbol is drawn at 0.85 of its size and 0.7 opacity, the new
    // one at 0.65 and 0.3.
    if (replaceProgress_ < 1 && !previousImage_.empty()) {
        const double gone = 1 - replaceProgress_;
        drawSymbol(painter, previousImage_, box, m.symbolPointSize * (0.5 + 0.5 * gone),
                   withOpacity(color, gone));
        drawSymbol(painter, systemImage_, box, m.symbolPointSize * (0.5 + 0.5 * replaceProgress_),
                   withOpacity(color, replaceProgress_));
        return;
    }
    drawSymbol(painter, systemImage_, box, m.symbolPointSize, color);
}

} // namespace quaymark
