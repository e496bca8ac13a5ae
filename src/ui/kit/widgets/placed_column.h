#pragma once

#include <QVBoxLayout>

#include <functional>

namespace quaymark {

// A column that tells each time it has placed its items: a list whose rows are brought up to date
// only where seen learns what is seen, and one whose rows slide puts them back on their way.
// A column of fixed-height views (a long list's rows and headers) is placed in one pass that moves
// only the views whose place changed; any other column is placed as a QVBoxLayout places it.
class PlacedColumn : public QVBoxLayout {
  public:
    using QVBoxLayout::QVBoxLayout;
    std::function<void()> placed;
    void setGeometry(const QRect& rect) override;
    // How many views the last pass moved or resized.
    int lastMoved() const { return lastMoved_; }

  private:
    bool placeFixed(const QRect& rect);

    int lastMoved_ = 0;
};

} // namespace quaymark
