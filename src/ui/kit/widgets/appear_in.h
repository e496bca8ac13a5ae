#pragma once

#include <QObject>

class QGraphicsOpacityEffect;
class QWidget;

namespace quaymark {

// The staggered entrance of one item of a list or grid: items made within 1.2 s of the first
// entrance since launch fade in one after another, 35 ms apart; later ones show at once. Owns the
// item's graphics effect while the entrance plays.
class AppearIn : public QObject {
    Q_OBJECT
  public:
    static AppearIn* apply(QWidget* item, int order);

    bool isShown() const { return shown_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    AppearIn(QWidget* item, int order);
    void appear();

    QWidget* item_;
    int order_;
    bool shown_;
    QGraphicsOpacityEffect* effect_ = nullptr;
};

} // namespace quaymark
