#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace quaymark {

// One content of a fixed slot giving way to another: the old one's picture moves out to the
// trailing edge as it fades while the new one's moves in from there. Only pictures move, over the
// slot's background, so the slot's layout and the new content's own effects are left alone, and
// the new content takes clicks at once. Deletes itself when done.
class SwapTransition : public QWidget {
    Q_OBJECT
  public:
    // Before the slot's content changes: keeps its picture. Null when nothing is to play (motion
    // reduced, the slot not shown).
    static SwapTransition* begin(QWidget* slot);

    // After the change: pictures the new content and plays on the animation as the caller set it.
    void play();
    QVariantAnimation* animation() const { return animation_; }
    double progress() const { return progress_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    SwapTransition(QWidget* slot, QPixmap before);

    QPixmap before_;
    QPixmap after_;
    double progress_ = 0;
    QVariantAnimation* animation_;
};

} // namespace quaymark
