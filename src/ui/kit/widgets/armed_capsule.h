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
    // How far it has come in: it grows from nothing around its centre and fades in; 1 is all there.
    void setPresence(double presence);
    double presence() const { return presence_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double presence_ = 1;
};

} // namespace quaymark
