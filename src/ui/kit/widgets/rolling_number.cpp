#include "ui/kit/widgets/rolling_number.h"

#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/motion.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace quaymark {

RollingNumber::RollingNumber(QFont font, Color color, QWidget* parent, std::optional<Spring> spring)
    : QWidget(parent), color_(color), roll_(new QVariantAnimation(this)) {
    setFont(font);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    roll_->setStartValue(0.0);
    if (!spring) {
        roll_->setDuration(300);
        roll_->setEasingCurve(QEasingCurve::OutCubic);
        roll_->setEndValue(1.0);
        connect(roll_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            progress_ = value.toDouble();
            update();
        });
        return;
    }
    // The animation runs over the spring's seconds; the spring itself gives the progress.
    const Spring curve = *spring;
    const double settle = springSettleSeconds(curve);
    roll_->setEndValue(settle);
    roll_->setDuration(static_cast<int>(std::lround(settle * 1000)));
    connect(roll_, &QVariantAnimation::valueChanged, this, [this, curve, settle](const QVariant& seconds) {
        const double at = seconds.toDouble();
        progress_ = at >= settle ? 1.0 : std::min(1.0, springProgress(curve, at));
        update();
    });
}

void RollingNumber::setValue(long long value, bool roll) {
    if (hasValue_ && value == value_) return;
    const bool rising = !hasValue_ || value > value_;
    value_ = value;
    if (!roll) {
        roll_->stop();
        progress_ = 1;
        hasValue_ = false; // shown as a first value is
    }
    setText(QString::number(value), rising);
}

void RollingNumber::setText(const QString& text, bool rising) {
    if (hasValue_ && text == text_) return;
    previous_ = text_;
    rising_ = rising;
    text_ = text;
    setAccessibleName(text_);
    updateGeometry();
    if (!hasValue_) {
        hasValue_ = true;
        update();
        return;
    }
    roll_->stop();
    progress_ = 0;
    startOrFinish(roll_);
    update();
}

QSize RollingNumber::sizeHint() const {
    const QFontMetrics metrics(font());
    return {std::max(metrics.horizontalAdvance(text_), metrics.horizontalAdvance(previous_)),
            metrics.height()};
}

void RollingNumber::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setClipRect(rect());
    painter.setFont(font());
    painter.setPen(resolveColor(color_, palette()));
    const double t = std::clamp(progress_, 0.0, 1.0);
    const double shift = height() * (rising_ ? 1 : -1);
    if (t < 1 && !previous_.isEmpty()) {
        painter.setOpacity(1 - t);
        painter.drawText(QRectF(rect()).translated(0, -shift * t), Qt::AlignLeft | Qt::AlignVCenter,
                         previous_);
    }
    painter.setOpacity(t);
    painter.drawText(QRectF(rect()).translated(0, shift * (1 - t)), Qt::AlignLeft | Qt::AlignVCenter, text_);
}

} // namespace quaymark
