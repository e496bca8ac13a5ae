#pragma once

#include "async/observed.h"

#include <QWidget>

#include <memory>

class QLabel;
class QToolButton;

namespace quaymark {

class ErrorBannerModel;
class SymbolView;

// The floating banner at the bottom centre of the window that shows the store's error. It places
// itself in its parent and follows the parent's size.
class ErrorBannerView : public QWidget {
    Q_OBJECT
  public:
    ErrorBannerView(std::shared_ptr<ErrorBannerModel> model, QWidget* parent);

    QString message() const;
    QToolButton* dismissButton() const { return dismiss_; }
    SymbolView* symbol() const { return symbol_; }
    // Width and place for the parent's current size.
    void place();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void update();

    std::shared_ptr<ErrorBannerModel> model_;
    SymbolView* symbol_;
    QLabel* label_;
    QToolButton* dismiss_;
    Subscription subscription_;
    int bounces_ = 0;
};

} // namespace quaymark
