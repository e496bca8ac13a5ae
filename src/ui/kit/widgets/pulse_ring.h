#pragma once

#include "ui/kit/kit_geometry.h"

#include <QObject>

class QWidget;

namespace quaymark {

class Pulse;

// The endless pulse of a dot: it moves on the shared pulse clock, started at most once and never
// while Reduce Motion is on (the ring then stays a still disc hidden behind its dot). It rests
// while its dot is out of sight, and tells of a frame only when it draws differently.
class PulseRing : public QObject {
    Q_OBJECT
  public:
    PulseRing(QWidget* dot, double dotSize);

    // Starts the pulse unless it runs already or Reduce Motion is on.
    void start();
    bool isRunning() const;
    const Pulse* pulse() const { return pulse_; }
    PulseFrame frame() const { return frame_; }
    // Holds the ring still at one moment of its cycle (still pictures).
    void showFrameAt(double seconds);

  signals:
    void frameChanged();

  private:
    void show(PulseFrame frame);

    QWidget* dot_;
    double dotSize_;
    Pulse* pulse_ = nullptr;
    PulseFrame frame_;
};

} // namespace quaymark
