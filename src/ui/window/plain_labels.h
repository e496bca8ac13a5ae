#pragma once

#include "ui/kit/color.h"

#include <QFont>
#include <QLabel>

namespace quaymark {

// A label of plain text in a font and a named colour (primary leaves the palette's text colour).
QLabel* styledLabel(const QString& text, const QFont& font, NamedColor color, QWidget* parent);

// One line of plain text that shortens itself with "…" to the width it is given.
class ElidedLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ElidedLabel(Qt::TextElideMode mode, QWidget* parent = nullptr);
    void setFullText(const QString& text);
    const QString& fullText() const { return full_; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void elide();
    Qt::TextElideMode mode_;
    QString full_;
};

} // namespace quaymark
