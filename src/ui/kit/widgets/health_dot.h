#pragma once

#include "discovery/health.h"
#include "ui/kit/color.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace quaymark {

class OverhangLayer;
class PulseRing;

// A round dot of a given diameter whose pulse ring, while it has one, grows beyond the dot and is
// drawn on the parent's overhang layer (the dot is drawn again over it there, so the ring stays
// behind the dot).
class RingedDot : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool pulsing READ isPulsing)
  public:
    ~RingedDot() override;
    // The ring is shown (it may stand still under Reduce Motion).
    bool isPulsing() const { return ring_ != nullptr; }
    const PulseRing* ring() const { return ring_; }
    QSize sizeHint() const override;

  protected:
    RingedDot(double size, QWidget* parent);
    virtual QColor dotColor() const = 0;
    virtual void paintDotIn(QPainter& painter, const QRectF& dot) const;
    // Adds or drops the ring.
    void setRing(bool shown);

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void attach();
    QRectF dotRect() const;
    QRect ringRect() const;
    double size_;
    PulseRing* ring_ = nullptr;
    QPointer<OverhangLayer> layer_; // draws the dot over its ring while it has one
};

// A dot for one health value; it pulses while the health responds and the caller allows it.
class HealthDot : public RingedDot {
    Q_OBJECT
    Q_PROPERTY(QString colorName READ colorName)
  public:
    HealthDot(Health health, double size, bool pulses, QWidget* parent = nullptr);
    void setHealth(Health health);
    QString colorName() const;

  protected:
    QColor dotColor() const override;
    void paintDotIn(QPainter& painter, const QRectF& dot) const override;

  private:
    Health health_;
    bool pulses_;
};

// A dot of any colour that always pulses.
class PulsingDot : public RingedDot {
    Q_OBJECT
  public:
    PulsingDot(Color color, double size, QWidget* parent = nullptr);

  protected:
    QColor dotColor() const override;

  private:
    Color color_;
};

} // namespace quaymark
