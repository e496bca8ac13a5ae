#pragma once

#include <QAbstractButton>

namespace quaymark {

// A switch-style toggle: a capsule in the accent colour when on, with a round knob; a ring around
// it while it has the keyboard's focus.
class SwitchToggle : public QAbstractButton {
    Q_OBJECT
  public:
    static constexpr int kRingRoom = 3;

    explicit SwitchToggle(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {32 + 2 * kRingRoom, 18 + 2 * kRingRoom}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quaymark
