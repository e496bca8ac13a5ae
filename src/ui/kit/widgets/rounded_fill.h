#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

namespace quaymark {

// A widget that only fills its rectangle, with continuous rounded corners, in a colour worked out
// from its palette at each paint (so it follows the look). Children sit on the fill.
class RoundedFill : public QWidget {
    Q_OBJECT
  public:
    using Fill = std::function<QColor(const QPalette&)>;
    // As a radius: half the height, a capsule at any height.
    static constexpr double capsule = -1;

    RoundedFill(double radius, Fill fill, QWidget* parent = nullptr);
    RoundedFill(double radius, QColor fill, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double radius_;
    Fill fill_;
};

// The faint panel look: the palette's primary colour at an opacity.
RoundedFill::Fill faintFill(double opacity);

} // namespace quaymark
