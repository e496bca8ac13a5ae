#pragma once

#include <QPixmap>
#include <QWidget>

class QVariantAnimation;

namespace quaymark {

// The picture of a widget that is going, as QWidget::grab() takes it, but taken apart from its
// window: grab() first sends every widget of the whole window its pending moves, which in a window
// of long lists costs more than the picture. The widget leaves its parent (and its layout) for a
// hidden window that is deleted later (at the latest with its old parent), and the widget with it:
// only a widget on its way out may be pictured so.
QPixmap pictureOfGoing(QWidget& widget);

// The picture of a widget that went, fading out where it was on the list spring, then deleting
// itself. The owner places it (it sits in no layout); it takes no clicks, so the widget itself
// can go at once.
class FadingPicture : public QWidget {
    Q_OBJECT
  public:
    // Takes the picture of `widget` as it is drawn now, over `geometry` of `parent`.
    FadingPicture(QWidget& widget, QRect geometry, QWidget* parent);
    // A picture taken already (pictureOfGoing), over `geometry` of `parent`.
    FadingPicture(QPixmap picture, QRect geometry, QWidget* parent);

    // Runs the fade; a caller makes none under Reduce Motion.
    void fade();
    double progress() const { return progress_; }
    QVariantAnimation* animation() const { return animation_; }

  protected:
    // A picture the caller took and places itself (in a layout, say); null for one nobody will see.
    FadingPicture(QPixmap picture, QWidget* parent);
    // The spring moved `progress()` on; the repaint follows.
    virtual void stepped() {}
    const QPixmap& picture() const { return picture_; }
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap picture_;
    double progress_ = 0;
    QVariantAnimation* animation_;
};

} // namespace quaymark
