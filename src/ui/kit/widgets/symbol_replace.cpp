/*
 * Animates a change from one symbol to another. setSymbol records the previous and new names and
 * drives progress_ from 0 to 1 on a spring-eased animation, emitting changed at each step. paint()
 * turns that progress into the old symbol shrinking and fading over the first half, then the new
 * one growing in over the second. An icon engine calls paint() each time an icon made by icon() is
 * drawn, so such icons follow the animation.
 */
#include "ui/kit/widgets/symbol_replace.h"

#include "ui/kit/widgets/kit_icon_engine.h"
#include "ui/kit/widgets/motion.h"
#include "ui/kit/widgets/symbol_painter.h"

#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>

#include <algorithm>

namespace quaymark {

namespace {

constexpr double kSmallest = 0.5; // where the old symbol ends and the new one starts

class ReplaceIconEngine : public PaintedIconEngine {
  public:
    ReplaceIconEngine(const SymbolReplace* replace, double pointSize, Color color, int side)
        : PaintedIconEngine(side), replace_(replace), pointSize_(pointSize), color_(color) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        if (!replace_) return;
        const QRectF box = square(rect);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The point size scales with the square actually drawn, so at twice the icon's nominal
        // side the symbol is twice as large.
        replace_->paint(*painter, box, pointSize_ * box.width() / *side_, ink(color_, mode));
        painter->restore();
    }
    QIconEngine* clone() const override {
        return new ReplaceIconEngine(replace_, pointSize_, color_, *side_);
    }
    QString iconName() override { return replace_ ? replace_->symbol() : QString(); }

  private:
    // A guarded pointer: once the SymbolReplace is destroyed, paint draws nothing and iconName is
    // empty.
    QPointer<const SymbolReplace> replace_;
    double pointSize_;
    Color color_;
};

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
    // The very first symbol has nothing to replace, so it shows fully at once. progress_ is set to
    // 1 before either path, so a stopped animation never leaves the swap midway.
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
    // At t = 0.25 the old symbol has part 0.5, giving scale 0.75 and half opacity. At t = 0.5 part
    // is 0 and nothing is drawn. With no previous symbol, part is negative before the midpoint, so
    // nothing shows until then.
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

QIcon SymbolReplace::icon(double pointSize, Color color, int side) const {
    return QIcon(new ReplaceIconEngine(this, pointSize, color, side));
}

} // namespace quaymark
