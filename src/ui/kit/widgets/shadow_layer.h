#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <vector>

namespace quaymark {

// Draws the shadows that lifted cards cast, from beneath a page's content: a transparent,
// click-through child laid under everything else its host holds, so a shadow falls past the grid
// that holds its card instead of being cut at the grid's edge. A card's motion effect adds the
// card when it shows (if a layer lies among its ancestors' children) and tells it when the card's
// lift, fade or offset changes; moves and resizes of the card or of anything between it and the
// host it sees itself. Only the changed shadows' old and new areas repaint; at rest it does nothing.
// Unlike OverhangLayer (above the content, for what hangs over a small view), it lies below.
class ShadowLayer : public QWidget {
    Q_OBJECT
  public:
    // Lays a layer under everything `host` holds, once.
    static ShadowLayer* install(QWidget* host);
    // The layer of the nearest ancestor of `widget` that holds one, or null.
    static ShadowLayer* near(const QWidget* widget);

    void add(QWidget* card);
    void remove(QWidget* card);
    // Something in how the card's shadow is drawn changed: repaint where it was and where it is.
    void changed(QWidget* card);
    bool holds(const QWidget* card) const;
    // Where the card's shadow falls, in the layer's coordinates (empty while it casts none).
    QRect shadowRect(const QWidget* card) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    explicit ShadowLayer(QWidget* host);
    struct Card {
        QPointer<QWidget> widget;
        QRect drawn; // where its shadow was last drawn, to repaint when it moves or goes
    };
    QRectF boxOf(const QWidget* card) const;
    void watchAncestors(QWidget* card);
    void refreshAll();
    void forget(const QObject* card);
    std::vector<Card>::iterator find(const QObject* card);

    std::vector<Card> cards_;
    std::vector<QPointer<QWidget>> watched_;
};

} // namespace quaymark
