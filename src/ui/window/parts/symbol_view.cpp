#include "ui/window/parts/symbol_view.h"

#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/kit/widgets/resting_animation.h"
#include "ui/kit/widgets/symbol_painter.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace quaymark {

SymbolView::SymbolView(std::string name, double pointSize, Color color, QWidget* parent)
    : QWidget(parent), name_(std::move(name)), pointSize_(pointSize), color_(color) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
}

void SymbolView::setSymbol(std::string name) {
    name_ = std::move(name);
    update();
}

QSize SymbolView::sizeHint() const {
    const int side = static_cast<int>(std::ceil(pointSize_ * 1.25));
    return {side, side};
}

void SymbolView::setPulsing(bool pulsing) {
    if (!pulsing || reduceMotion()) {
        delete pulse_;
        pulse_ = nullptr;
        opacity_ = 1;
        update();
        return;
    }
    if (pulse_) return;
    pulse_ = new QVariantAnimation(this);
    pulse_->setStartValue(0.0);
    pulse_->setEndValue(1.0);
    pulse_->setDuration(2000);
    pulse_->setLoopCount(-1);
    connect(pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        // Down to 40 % and back once per cycle.
        opacity_ = 0.7 + 0.3 * std::cos(v.toDouble() * 2 * M_PI);
        update();
    });
    pulse_->start();
    RestingAnimation::apply(this, pulse_);
}

bool SymbolView::isPulsing() const {
    return pulse_ != nullptr;
}

void SymbolView::bounce() {
    if (reduceMotion()) return;
    if (!bounce_) {
        bounce_ = new QVariantAnimation(this);
        bounce_->setStartValue(0.0);
        bounce_->setEndValue(1.0);
        bounce_->setDuration(450);
        connect(bounce_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            lift_ = 4 * std::sin(v.toDouble() * M_PI);
            update();
        });
    }
    bounce_->stop();
    bounce_->start();
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);
    drawSymbol(painter, name_, QRectF(rect()).translated(0, -lift_), pointSize_,
               resolveColor(color_, palette()));
}

} // namespace quaymark
