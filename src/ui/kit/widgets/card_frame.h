#pragma once

#include <QWidget>

namespace quaymark {

// The card look: content padded on every edge, on a rounded panel of the control background edged by
// a hairline of the primary colour at 8 %. Adds no frame, shadow or clipping of its own.
class CardFrame : public QWidget {
    Q_OBJECT
  public:
    CardFrame(QWidget* content, double padding, double cornerRadius, QWidget* parent = nullptr);
    double padding() const { return padding_; }
    double cornerRadius() const { return cornerRadius_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double padding_;
    double cornerRadius_;
};

// Wraps `content` as a card (it becomes the card's child).
CardFrame* card(QWidget* content, double padding, double cornerRadius);

// The card's background and hairline in `rect`, for views that paint a card themselves.
void paintCardBackground(QPainter& painter, const QRectF& rect, double cornerRadius, const QPalette& palette);

} // namespace quaymark
