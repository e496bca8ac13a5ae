#pragma once

#include <QObject>

class QVariantAnimation;
class QWidget;

namespace quaymark {

class CardShadowEffect;

// Lifts a card under the pointer: a deeper shadow while hovered. Owns the card's graphics effect
// (CardShadowEffect, which also fades the card in for AppearIn), so the card is best a grid's cell
// itself: a wrapper of its size would cut the shadow.
class HoverLift : public QObject {
    Q_OBJECT
  public:
    static HoverLift* apply(QWidget* card);

    bool isHovering() const { return hovering_; }
    CardShadowEffect* shadow() const { return shadow_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit HoverLift(QWidget* card);
    void setHovering(bool hovering);
    void applyProgress(double progress);

    QWidget* card_;
    CardShadowEffect* shadow_;
    QVariantAnimation* animation_;
    bool hovering_ = false;
};

} // namespace quaymark
