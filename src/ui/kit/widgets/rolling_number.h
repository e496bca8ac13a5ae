#pragma once

#include "ui/kit/color.h"
#include "ui/kit/spring_curve.h"

#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace quaymark {

// A figure that changes in place: the old number rolls out and the new one in (upwards when it
// grows, downwards when it shrinks), on a short ease-out or the given spring; at once under
// Reduce Motion.
class RollingNumber : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
  public:
    RollingNumber(QFont font, Color color, QWidget* parent = nullptr, std::optional<Spring> spring = {});

    // roll false: the new value shows at once, as for one that changed where nobody saw it.
    void setValue(long long value, bool roll = true);
    // A figure shown as text ("12.5%", "48 MB"): the new text rolls in, upwards unless told.
    void setText(const QString& text, bool rising = true);
    QString text() const { return text_; }
    long long value() const { return value_; }
    bool isRolling() const { return progress_ < 1; }
    // 1 once the new number has rolled fully in.
    double progress() const { return progress_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Color color_;
    QString text_;
    QString previous_;
    bool rising_ = true;
    bool hasValue_ = false;
    long long value_ = 0;
    double progress_ = 1;
    QVariantAnimation* roll_;
};

} // namespace quaymark
