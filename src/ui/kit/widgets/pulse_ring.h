#pragma once

#include "ui/kit/kit_geometry.h"

#include <QObject>

class QVariantAnimation;

namespace quaymark {

// The endless pulse of a dot: one animation per ring, started at most once and never while Reduce
// Motion is on (the ring then stays a still disc hidden behind its dot). A ring whose parent is a
// widget rests while that widget is out of sight (RestingAnimation).
class PulseRing : public QObject {
    Q_OBJECT
  public:
    explicit PulseRing(QObject* parent = nullptr);

    // Adds the animation unless one runs already or Reduce Motion is on.
    void start();
    bool isRunning() const;
    PulseFrame frame() const { return frame_; }
    // Holds the ring still at one moment of its cycle (still pictures).
    void showFrameAt(double seconds);

  signals:
    void frameChanged();

  private:
    QVariantAnimation* animation_ = nullptr;
    PulseFrame frame_;
};

} // namespace quaymark
