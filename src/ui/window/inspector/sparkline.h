#pragma once

#include "ui/kit/color.h"

#include <QWidget>

#include <vector>

namespace quaymark {

// A small filled line chart of a series, oldest first, filling the size it is given.
class Sparkline : public QWidget {
    Q_OBJECT
  public:
    explicit Sparkline(QWidget* parent = nullptr);

    void setValues(std::vector<double> values);
    void setTint(Color tint);
    const std::vector<double>& values() const { return values_; }
    Color tint() const { return tint_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<double> values_;
    Color tint_ = NamedColor::accent;
};

} // namespace quaymark
