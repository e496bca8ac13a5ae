#pragma once

#include <QPixmap>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace quaymark {

// How the command palette comes and goes: a picture of the panel that scales from 0.97, anchored at
// its top, and fades, casting the panel's shadow. The picture stands in for the panel, whose own
// shadow is a graphics effect that must not nest in a second one. Under Reduce Motion it lands at
// once.
class PaletteTransition : public QWidget {
    Q_OBJECT
  public:
    static constexpr double kStartScale = 0.97;

    explicit PaletteTransition(QWidget* parent);

    // Runs from the current progress to shown (1) or gone (0). A null picture keeps the last one.
    void run(const QPixmap& panel, bool in);
    bool isRunning() const;
    double progress() const { return progress_; }
    QVariantAnimation* animation() const { return animation_; }

    // Each step's progress, for what fades along (the backdrop), and the end of a run.
    std::function<void(double)> onProgress = [](double) {};
    std::function<void()> onLanded = [] {};

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void land();

    QPixmap panel_;
    double progress_ = 0;
    QVariantAnimation* animation_;
};

// A picture of the panel as drawn, without its own graphics effect.
QPixmap panelPicture(QWidget* panel);

} // namespace quaymark
