#pragma once

#include "ui/kit/color.h"

#include <QPushButton>

namespace quaymark {

// A button drawn as its text alone in a view colour, dimmed while pressed; the colour is bound to
// the button text role, so it follows the look. Its contents margins pad the text, which sits at
// the left.
class LinkButton : public QPushButton {
  public:
    LinkButton(const QString& text, Color color, QWidget* parent = nullptr);

    void setColor(Color color);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent*) override;
};

} // namespace quaymark
