#pragma once

#include "ui/kit/color.h"

#include <QWidget>

#include <string>

namespace quaymark {

// A symbol centred on a rounded square (a circle when the radius is half the side) filled with
// its tint at low opacity.
class SymbolBadge : public QWidget {
    Q_OBJECT
  public:
    SymbolBadge(std::string symbol, double pointSize, NamedColor tint, double side, double cornerRadius,
                QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    NamedColor tint_;
    double cornerRadius_;
};

} // namespace quaymark
