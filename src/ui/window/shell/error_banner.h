#pragma once

#include "async/observed.h"

#include <QWidget>

#include <memory>

class QLabel;
class QToolButton;
class QVariantAnimation;

namespace quaymark {

class ErrorBannerModel;
class FadingShadow;
class SymbolView;

// The floating banner at the bottom centre of the window that shows the store's error. It places
// itself in its parent and follows the parent's size.
class ErrorBanner : public QWidget {
    Q_OBJECT
  public:
    ErrorBanner(std::shared_ptr<ErrorBannerModel> model, QWidget* parent);

    QString message() const;
    QToolButton* dismissButton() const { return dismiss_; }
    SymbolView* symbol() const { return symbol_; }
    // Width and place for the parent's current size.
    void place();
    // Slides in from the bottom edge and out to it, fading; 1 is in place.
    QVariantAnimation* motion() const { return motion_; }
    double shown() const { return shown_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void update();
    void slide(bool in);
    // In place or gone at once, without motion.
    void settle(bool in);

    std::shared_ptr<ErrorBannerModel> model_;
    SymbolView* symbol_;
    QLabel* label_;
    QToolButton* dismiss_;
    FadingShadow* shadow_;
    QVariantAnimation* motion_;
    double shown_ = 0;
    Subscription subscription_;
    int bounces_ = 0;
};

} // namespace quaymark
