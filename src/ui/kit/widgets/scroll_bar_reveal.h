#pragma once

#include <QObject>
#include <QPointer>

class QScrollBar;
class QTimer;
class QVariantAnimation;

namespace quaymark {

// When a thin scroll bar shows: while the user scrolls, while the pointer is over it or holds it, and a
// moment after; then it fades out. Lives as a child of its scroll bar; the kit style reads it when
// painting.
class ScrollBarReveal : public QObject {
    Q_OBJECT
  public:
    // How long the bar stays after the last scroll or after the pointer left it.
    static constexpr int kLingerMs = 900;
    static constexpr int kFadeMs = 250;

    explicit ScrollBarReveal(QScrollBar* bar);
    // The bar's own, if the kit style gave it one.
    static ScrollBarReveal* of(const QObject* bar);

    // 0 (hidden) to 1 (shown).
    double opacity() const { return opacity_; }
    bool isHovered() const { return hovered_; }
    // Stops following the bar; the style lets go of it this way before it goes.
    void detach();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void reveal();
    void linger();
    void setOpacity(double opacity);

    QPointer<QScrollBar> bar_;
    QTimer* linger_;
    QVariantAnimation* fade_;
    double opacity_ = 0;
    bool hovered_ = false;
    bool pressed_ = false;
};

} // namespace quaymark
