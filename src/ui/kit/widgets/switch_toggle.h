#pragma once

#include <QAbstractButton>

namespace quaymark {

// A switch-style toggle: a capsule in the accent colour when on, with a round knob.
class SwitchToggle : public QAbstractButton {
    Q_OBJECT
  public:
    explicit SwitchToggle(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {32, 18}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quaymark
