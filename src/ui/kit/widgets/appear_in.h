#pragma once

#include <QObject>

class QVariantAnimation;
class QWidget;

namespace quaymark {

class MotionEffect;

// The staggered entrance of one item of a list or grid: items made within 1.2 s of the first
// entrance since launch rise 12 points, grow from 0.985 and fade in, one after another 35 ms
// apart, on their own spring; later ones show at once. Draws through the item's motion effect,
// shared with a hover lift, and lets it go when the entrance ends unless the lift keeps it.
class AppearIn : public QObject {
    Q_OBJECT
  public:
    static AppearIn* apply(QWidget* item, int order);

    bool isShown() const { return shown_; }
    // The running entrance, null before it starts and after it ends.
    QVariantAnimation* animation() const { return rise_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    AppearIn(QWidget* item, int order);
    void appear();
    void applyProgress(double progress);
    void settle();

    QWidget* item_;
    int order_;
    bool shown_;
    MotionEffect* effect_ = nullptr;
    QVariantAnimation* rise_ = nullptr;
};

} // namespace quaymark
