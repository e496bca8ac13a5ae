#pragma once

#include <QWidget>

#include <cstdint>

class QVariantAnimation;

namespace quaymark {

// A count that rolls to a new value: the old digits slide out and the new ones slide in, upwards
// when it grows, on a soft spring. Shows the new value at once while Reduce Motion is on.
class RollingNumber : public QWidget {
    Q_OBJECT
  public:
    explicit RollingNumber(const QFont& font, int64_t value = 0, QWidget* parent = nullptr);

    void setValue(int64_t value);
    int64_t value() const { return value_; }
    QString text() const { return QString::number(value_); }
    bool isRolling() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int64_t value_;
    int64_t from_;
    double progress_ = 1; // 0 shows the old value, 1 the new one
    QVariantAnimation* animation_;
};

} // namespace quaymark
