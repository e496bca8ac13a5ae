#pragma once

#include <QWidget>

class QLabel;
class QVariantAnimation;

namespace quaymark {

class SymbolView;

// What a page shows when it has nothing to list: a pulsing symbol, a title and a message, centred
// in all the space the page gives it.
class EmptyPage : public QWidget {
    Q_OBJECT
  public:
    EmptyPage(const std::string& symbol, const QString& title, const QString& message,
              QWidget* parent = nullptr);

    // The message wraps within this width, or within the page's where that is narrower.
    static constexpr int kMessageWidth = 320;

    SymbolView* symbol() const { return symbol_; }
    QString title() const;
    QString message() const;
    QLabel* messageLabel() const { return message_; }
    void setTexts(const QString& title, const QString& message);
    // Enters within an animated change: grows from 0.96 around its centre as it fades in, on the
    // list spring unless the caller sets the entrance's own; at once under Reduce Motion.
    QVariantAnimation* entrance() const { return entrance_; }
    void enter();

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    SymbolView* symbol_;
    QLabel* title_;
    QLabel* message_;
    class EmptyPageMessage* messageBlock_;
    QVariantAnimation* entrance_;
};

} // namespace quaymark
