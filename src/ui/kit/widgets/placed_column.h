#pragma once

#include <QVBoxLayout>

#include <functional>

namespace quaymark {

// A column that tells each time it has placed its items: a list whose rows are brought up to date
// only where seen learns what is seen, and one whose rows slide puts them back on their way.
class PlacedColumn : public QVBoxLayout {
  public:
    using QVBoxLayout::QVBoxLayout;
    std::function<void()> placed;
    void setGeometry(const QRect& rect) override {
        QVBoxLayout::setGeometry(rect);
        if (placed) placed();
    }
};

} // namespace quaymark
