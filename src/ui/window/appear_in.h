#pragma once

#include <QObject>
#include <QPointer>

class QGraphicsOpacityEffect;
class QWidget;

namespace quaymark {

class CardShadowEffect;

// The staggered entrance of one item of a list or grid: items made within 1.2 s of the first
// entrance since launch fade in one after another, 35 ms apart; later ones show at once. Owns the
// item's graphics effect while the entrance plays; a lifted card fades through its own shadow
// effect instead.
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
    QObject* fading() const; // what the entrance fades
    void finish();

    QWidget* item_;
    int order_;
    bool shown_;
    QGraphicsOpacityEffect* effect_ = nullptr;
    QPointer<CardShadowEffect> lifted_;
};

} // namespace quaymark
