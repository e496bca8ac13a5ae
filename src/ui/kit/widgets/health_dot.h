#pragma once

#include "discovery/health.h"

#include <QWidget>

namespace quaymark {

class PulseRing;

// A dot for one health value. Its pulse ring, shown while the health responds and the caller allows
// it, grows beyond the dot and is drawn on the parent's overhang layer.
class HealthDot : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString colorName READ colorName)
    Q_PROPERTY(bool pulsing READ isPulsing)
  public:
    HealthDot(Health health, double size, bool pulses, QWidget* parent = nullptr);
    ~HealthDot() override;

    void setHealth(Health health);
    QString colorName() const;
    // The ring is shown (it may stand still under Reduce Motion).
    bool isPulsing() const { return ring_ != nullptr; }
    const PulseRing* ring() const { return ring_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void updateRing();
    void attach();
    Health health_;
    double size_;
    bool pulses_;
    PulseRing* ring_ = nullptr;
};

// A dot of any colour that always pulses.
class PulsingDot : public QWidget {
    Q_OBJECT
  public:
    PulsingDot(QColor color, double size, QWidget* parent = nullptr);
    ~PulsingDot() override;
    const PulseRing* ring() const { return ring_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    QColor color_;
    double size_;
    PulseRing* ring_ = nullptr;
};

} // namespace quaymark
