#pragma once

#include "discovery/health.h"
#include "ui/kit/color.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace quaymark {

class OverhangLayer;
class PulseRing;

// A round dot of a given diameter, in a frame of that size grown by its contents margins (its
// padding), whose pulse ring, while it has one, grows beyond the dot and is drawn on the overhang
// layer of the nearest holder that takes the whole ring (the dot is drawn again over it there, so
// the ring stays behind the dot).
class RingedDot : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool pulsing READ isPulsing)
  public:
    ~RingedDot() override;
    // The ring is shown (it may stand still under Reduce Motion).
    bool isPulsing() const { return ring_ != nullptr; }
    const PulseRing* ring() const { return ring_; }
    // The ring at its largest, in the dot's coordinates, and the layer it is drawn on (null while
    // it has none): the nearest holder whose area takes the whole ring.
    QRect ringRect() const;
    OverhangLayer* ringLayer() const;
    QSize sizeHint() const override;

  protected:
    RingedDot(double size, QWidget* parent);
    virtual QColor dotColor() const = 0;
    virtual void paintDotIn(QPainter& painter, const QRectF& dot) const;
    // Adds or drops the ring.
    void setRing(bool shown);

    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void attach();
    // Moves the ring to another holder's layer where its place asks for one.
    void followRingHost();
    QWidget* ringHost() const;
    QRectF dotRect() const;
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
