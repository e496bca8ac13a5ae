// The reference for the idle window's pulse: a bare Qt 6 window that does nothing but pulse one
// dot the way the app's dots pulse (the same frames, the same rate, the same ring), repainting only
// the ring's square. Its CPU is the floor one pulsing dot costs on a display (bench/pulse_floor.sh).
#include "ui/kit/kit_geometry.h"
#include "ui/kit/widgets/kit_paint.h"
#include "ui/kit/widgets/pulse_clock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

constexpr double kDot = 7;
const QRectF kDotRect(40, 40, kDot, kDot);

class PulsingWindow : public QWidget {
  public:
    PulsingWindow() {
        clock_.start();
        auto* timer = new QTimer(this);
        timer->setInterval(quaymark::PulseClock::kFrameMilliseconds);
        connect(timer, &QTimer::timeout, this, [this] {
            const quaymark::PulseFrame next =
                quaymark::pulseFrame(static_cast<double>(clock_.elapsed()) / 1000);
            // As the app does: a frame that would draw the same is not repainted.
            if (quaymark::drawnPulse(next, kDot) == quaymark::drawnPulse(frame_, kDot)) return;
            frame_ = next;
            const double side = kDot * quaymark::kPulseMaxScale + 2;
            update(
                QRectF(kDotRect.center() - QPointF(side / 2, side / 2), QSizeF(side, side)).toAlignedRect());
        });
        timer->start();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor green(52, 199, 89);
        quaymark::paintPulseRing(painter, kDotRect, green, frame_);
        painter.setPen(Qt::NoPen);
        painter.setBrush(green);
        painter.drawEllipse(kDotRect);
    }

  private:
    QElapsedTimer clock_;
    quaymark::PulseFrame frame_{};
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    PulsingWindow window;
    window.resize(1080, 760);
    window.show();
    return QApplication::exec();
}
