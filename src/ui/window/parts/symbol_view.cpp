/*
 * Draws one named symbol in a colour resolved against the widget's palette. It can pulse its
 * opacity through a Pulse clock, or lift itself up and back once through a lazily made animation.
 * Both animations only set opacity_ or lift_ and call update(), and paintEvent reads those values.
 * While pulsing, the symbol is drawn once into a cached pixmap and then faded. When reduced motion
 * is on, neither animation starts.
 */
#include "ui/window/parts/symbol_view.h"

#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/pulse_clock.h"
#include "ui/kit/widgets/reduce_motion.h"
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
    // For a 16 pt symbol this gives a 20 × 20 square.
    const int side = static_cast<int>(std::ceil(pointSize_ * 1.25));
    return {side, side};
}

void SymbolView::setPulsing(bool pulsing) {
    // Stopping, or asked to pulse under reduced motion, deletes the clock and resets the opacity.
    // The cached glyph is dropped so it cannot show a stale colour or name later.
    if (!pulsing || reduceMotion()) {
        delete pulse_;
        pulse_ = nullptr;
        opacity_ = 1;
        glyph_ = QPixmap();
        update();
        return;
    }
    // Already pulsing: a second clock would run alongside the first.
    if (pulse_) return;
    pulse_ = new Pulse(this, [this](double seconds) {
        // Down to 40 % and back once every 2 seconds.
        opacity_ = 0.7 + 0.3 * std::cos(seconds / 2 * 2 * M_PI);
        update();
    });
    pulse_->start();
}

bool SymbolView::isPulsing() const {
    return pulse_ != nullptr;
}

void SymbolView::bounce() {
    if (reduceMotion()) return;
    // Made on first use and kept, so repeated bounces share one animation and one connection.
    if (!bounce_) {
        bounce_ = new QVariantAnimation(this);
        bounce_->setStartValue(0.0);
        bounce_->setEndValue(1.0);
        bounce_->setDuration(450);
        connect(bounce_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            // The lift rises to 4 pixels halfway through and returns to 0 at the end.
            lift_ = 4 * std::sin(v.toDouble() * M_PI);
            update();
        });
    }
    // Stopping first restarts a hop that is still running, instead of leaving it to finish.
    bounce_->stop();
    bounce_->start();
}

QPixmap SymbolView::glyph() {
    // Drawn once and faded as a picture: the outline is filled again only when it would differ.
    const double ratio = devicePixelRatioF();
    const QColor color = resolveColor(color_, palette());
    // The pixmap is redrawn when the widget's size, the screen's pixel ratio, the resolved colour
    // or the symbol changes.
    if (glyph_.isNull() || glyph_.deviceIndependentSize() != QSizeF(size()) ||
        glyph_.devicePixelRatio() != ratio || glyphColor_ != color || glyphName_ != name_) {
        // The pixmap is sized in device pixels and tagged with the ratio, so it paints at the
        // widget's logical size without blur.
        glyph_ = QPixmap((QSizeF(size()) * ratio).toSize());
        glyph_.setDevicePixelRatio(ratio);
        glyph_.fill(Qt::transparent);
        QPainter painter(&glyph_);
        drawSymbol(painter, name_, QRectF(rect()), pointSize_, color);
        glyphColor_ = color;
        glyphName_ = name_;
    }
    return glyph_;
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);
    // The cache is used only while pulsing and not lifted. A lifted symbol is drawn directly,
    // moved up by lift_.
    if (pulse_ && lift_ == 0) {
        painter.drawPixmap(0, 0, glyph());
        return;
    }
    drawSymbol(painter, name_, QRectF(rect()).translated(0, -lift_), pointSize_,
               resolveColor(color_, palette()));
}

} // namespace quaymark
