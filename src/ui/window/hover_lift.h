#pragma once

#include <QObject>

class QGraphicsDropShadowEffect;
class QVariantAnimation;
class QWidget;

namespace quaymark {

// Lifts a card under the pointer: a deeper shadow while hovered. Owns the card's graphics effect,
// so the card is best a grid's cell itself (a wrapper of its size would cut the shadow) and shows
// at once rather than fading in (AppearIn).
class HoverLift : public QObject {
    Q_OBJECT
  public:
    static HoverLift* apply(QWidget* card);

    bool isHovering() const { return hovering_; }
    QGraphicsDropShadowEffect* shadow() const { return shadow_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit HoverLift(QWidget* card);
    void setHovering(bool hovering);
    void applyProgress(double progress);

    QWidget* card_;
    QGraphicsDropShadowEffect* shadow_;
    QVariantAnimation* animation_;
    bool hovering_ = false;
};

} // namespace quaymark
