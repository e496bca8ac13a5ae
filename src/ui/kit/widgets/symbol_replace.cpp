#include "ui/kit/widgets/symbol_replace.h"

#include "ui/kit/widgets/motion.h"
#include "ui/kit/widgets/symbol_painter.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace quaymark {

namespace {

constexpr double kSmallest = 0.5; // where the old symbol ends and the new one starts

} // namespace

SymbolReplace::SymbolReplace(QObject* parent) : QObject(parent), animation_(new QVariantAnimation(this)) {
    animation_->setEasingCurve(springEasing());
    animation_->setDuration(springMilliseconds());
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = value.toDouble();
        emit changed();
    });
}

void SymbolReplace::setSymbol(const QString& symbol, bool animate) {
    if (symbol == symbol_) return;
    const bool first = symbol_.isEmpty();
    previous_ = symbol_;
    symbol_ = symbol;
    animation_->stop();
    progress_ = 1;
    if (first || !animate) {
        emit changed();
        return;
    }
    progress_ = 0;
    startOrFinish(animation_);
    emit changed();
}

void SymbolReplace::paint(QPainter& painter, const QRectF& box, double pointSize, const QColor& ink) const {
    // The old symbol over the first half, the new one over the second.
    const double t = std::clamp(progress_, 0.0, 1.05);
    const bool leaving = t < 0.5 && !previous_.isEmpty();
    const double part = leaving ? 1 - t * 2 : (t - 0.5) * 2;
    const double scale = kSmallest + (1 - kSmallest) * std::max(0.0, part);
    const double opacity = std::clamp(part, 0.0, 1.0);
    if (opacity <= 0) return;
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    const QPointF centre = box.center();
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
    drawSymbol(painter, (leaving ? previous_ : symbol_).toStdString(), box, pointSize, ink);
    painter.restore();
}

} // namespace quaymark
