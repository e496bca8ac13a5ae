#pragma once

#include <QObject>
#include <QPointer>

class QAbstractAnimation;
class QWidget;

namespace quaymark {

// Holds an endless animation still while nobody can see it: while its view is hidden, or the
// view's window is hidden, minimised or inactive. It goes on from where it stopped once seen
// again. Its owner starts and stops the animation as before; a stopped one stays stopped.
class RestingAnimation : public QObject {
    Q_OBJECT
  public:
    // Lives as long as the animation.
    static RestingAnimation* apply(QWidget* view, QAbstractAnimation* animation);
    // Pauses or resumes the animation as the view is seen now; for an owner that just started it.
    void check();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    RestingAnimation(QWidget* view, QAbstractAnimation* animation);
    void watchWindow();
    bool isSeen() const;

    QPointer<QWidget> view_;
    QPointer<QWidget> window_;
    QAbstractAnimation* animation_;
    bool inactive_ = false;
};

} // namespace quaymark
