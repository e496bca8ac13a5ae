/*
 * Draws an integer that rolls from its previous value to a new one. setValue keeps the old value
 * in from_, resets progress_ and restarts a QVariantAnimation whose value is elapsed seconds. Each
 * tick maps those seconds through the spring curve into progress_ and repaints. paintEvent slides
 * the old number out and the new one in by progress_ times the widget height, fading between them.
 * sizeHint takes the wider of the two numbers so neither is cut off mid-roll.
 */
#include "ui/window/rolling_number.h"

#include "ui/kit/spring_curve.h"
#include "ui/kit/widgets/motion.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace quaymark {

namespace {

constexpr Spring kRollSpring{0.5, 0.85};

} // namespace

RollingNumber::RollingNumber(const QFont& font, int64_t value, QWidget* parent)
    : QWidget(parent), value_(value), from_(value), animation_(new QVariantAnimation(this)) {
    setFont(font);
    setAccessibleName(text());
    // The animation runs over the spring's seconds; the spring itself gives the progress.
    const double settle = springSettleSeconds(kRollSpring);
    animation_->setStartValue(0.0);
    animation_->setEndValue(settle);
    animation_->setDuration(static_cast<int>(std::lround(settle * 1000)));
    connect(animation_, &QVariantAnimation::valueChanged, this, [this, settle](const QVariant& seconds) {
        const double at = seconds.toDouble();
        // At or past the settle time progress is exactly 1, so isRolling turns false even if the
        // curve ends short. min caps any overshoot.
        progress_ = at >= settle ? 1.0 : std::min(1.0, springProgress(kRollSpring, at));
        update();
    });
}

void RollingNumber::setValue(int64_t value) {
    // An unchanged value returns early and does not restart the roll.
    if (value == value_) return;
    from_ = value_;
    value_ = value;
    progress_ = 0;
    setAccessibleName(text());
    updateGeometry();
    animation_->stop();
    startOrFinish(animation_);
    update();
}

bool RollingNumber::isRolling() const {
    return progress_ < 1;
}

QSize RollingNumber::sizeHint() const {
    const QFontMetrics metrics(font());
    const int width =
        std::max(metrics.horizontalAdvance(text()), metrics.horizontalAdvance(QString::number(from_)));
    return {width, metrics.height()};
}

void RollingNumber::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setClipRect(rect());
    const int height = this->height();
    // Growing counts roll up, shrinking ones down.
    const double direction = value_ >= from_ ? 1.0 : -1.0;
    auto draw = [&](int64_t number, double offset, double opacity) {
        if (opacity <= 0) return;
        painter.setOpacity(opacity);
        painter.drawText(rect().translated(0, static_cast<int>(std::lround(offset))),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::number(number));
    };
    // Going from 9 to 10 at progress 0.25 with height 20, the old number sits 5 pixels up at
    // opacity 0.75 and the new one 15 pixels down at opacity 0.25.
    if (progress_ < 1) draw(from_, -direction * progress_ * height, 1 - progress_);
    draw(value_, direction * (1 - progress_) * height, std::min(1.0, progress_));
}

} // namespace quaymark
