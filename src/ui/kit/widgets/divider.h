#pragma once

#include <QWidget>

namespace quaymark {

// A hairline one point high across its width, in the primary colour at `opacity`, read when painted.
class Divider : public QWidget {
  public:
    explicit Divider(double opacity, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    double opacity_;
};

} // namespace quaymark
