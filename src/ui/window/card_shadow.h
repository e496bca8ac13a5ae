#pragma once

#include <QGraphicsEffect>
#include <QPointer>

namespace quaymark {

// A lifted card's soft black shadow, drawn from blurred pictures kept per card size (one at rest,
// one lifted) rather than blurred on every paint, and the card's own opacity while it fades in: one
// effect, so a card and its shadow fade together. The card's silhouette is a rounded rectangle of
// the given corner radius filling the card.
class CardShadowEffect : public QGraphicsEffect {
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
  public:
    // For `card`, which takes it as its graphics effect.
    CardShadowEffect(QWidget* card, double cornerRadius);

    // From 0, at rest, to 1, lifted under the pointer.
    void setLift(double progress);
    double lift() const { return lift_; }
    qreal opacity() const { return opacity_; }
    void setOpacity(qreal opacity);

  protected:
    QRectF boundingRectFor(const QRectF& rect) const override;
    void draw(QPainter* painter) override;

  private:
    QPointer<QWidget> card_;
    double cornerRadius_;
    double lift_ = 0;
    qreal opacity_ = 1;
};

} // namespace quaymark
