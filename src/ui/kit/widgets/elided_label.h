#pragma once

#include "ui/kit/color.h"
#include "ui/kit/row_layout.h"

#include <QLabel>

#include <optional>

namespace quaymark {

// One line of plain text that keeps its natural width while there is room and ends in an ellipsis
// when squeezed; text() stays whole.
class ElidedLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);
    explicit ElidedLabel(Qt::TextElideMode mode, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    // The text as it is drawn at the label's width: whole, or cut with "…".
    QString shownText() const;
    // Draws the text in a colour read from the palette as it paints, so a switch between light and
    // dark reaches it; without one, in the palette's text colour.
    void setColor(Color color);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Qt::TextElideMode mode_ = Qt::ElideRight;
    std::optional<Color> color_;
};

// What a row keeps of one line of text in a font: its whole width, and the width of its first
// `kept` characters with "…" (the whole, when it is no longer).
LineWidths lineWidths(const QString& text, const QFont& font, int kept = 12);

} // namespace quaymark
