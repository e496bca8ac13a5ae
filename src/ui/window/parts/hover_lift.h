#pragma once

#include <QObject>

class QVariantAnimation;
class QWidget;

namespace quaymark {

class MotionEffect;

// Lifts a card under the pointer: it grows by 1.2 % around its centre (not under Reduce Motion)
// and its shadow deepens, on its own spring. Draws through the card's motion effect, which an
// entrance (AppearIn) shares, so the card is best a grid's cell itself (effects do not nest). On a
// page with a ShadowLayer the shadow falls there, past whatever holds the card; that holder keeps
// room around the card for its growth (addReaching).
class HoverLift : public QObject {
    Q_OBJECT
  public:
    static HoverLift* apply(QWidget* card);

    bool isHovering() const { return hovering_; }
    MotionEffect* effect() const { return effect_; }
    QVariantAnimation* animation() const { return animation_; }

  private:
    explicit HoverLift(QWidget* card);
    void setHovering(bool hovering);
    void applyProgress(double progress);

    QWidget* card_;
    MotionEffect* effect_;
    QVariantAnimation* animation_;
    bool hovering_ = false;
};

} // namespace quaymark
