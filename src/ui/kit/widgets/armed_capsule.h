#pragma once

#include <QAbstractButton>

namespace quaymark {

// The armed stop: its text ("Kill" or "Stop") in white on a red capsule, 22 points high, waiting for
// the confirming click.
class ArmedCapsule : public QAbstractButton {
    Q_OBJECT
  public:
    explicit ArmedCapsule(QWidget* parent = nullptr);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quaymark
