#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstddef>
#include <functional>
#include <vector>

class QWidget;

namespace quaymark {

class Pulse;

// The one clock every endless motion (a dot's ring, a symbol's fade) moves on: one timer for all
// of them, so the repaints of one tick go out in one paint pass. A frame every 66 ms: each costs a
// paint pass and a round trip to the display server, and a ring a few pixels wide looks no
// smoother at a higher rate. The timer runs only while some pulse is seen.
class PulseClock : public QObject {
    Q_OBJECT
  public:
    static constexpr int kFrameMilliseconds = 66;

    // The application's clock, made on first use and owned by the application object.
    static PulseClock& instance();
    ~PulseClock() override;

    bool isRunning() const { return timer_.isActive(); }
    // The pulses moving on it now.
    size_t pulses() const { return pulses_.size(); }
    // Seconds since the clock was made.
    double now() const;

  private:
    friend class Pulse;
    explicit PulseClock(QObject* parent);
    void join(Pulse* pulse);
    void leave(Pulse* pulse);
    void tick();

    QTimer timer_;
    QElapsedTimer elapsed_;
    std::vector<Pulse*> pulses_;
};

// One endless motion of a view. Once started it hands `frame` the seconds it has moved for at
// every tick of the shared clock while the view is seen: shown, in a window that is neither
// hidden, minimised nor inactive. Out of sight it holds still, and goes on from where it stopped
// once seen again. Belongs to `owner`, the view when none is given.
class Pulse : public QObject {
    Q_OBJECT
  public:
    using Frame = std::function<void(double seconds)>;

    Pulse(QWidget* view, Frame frame, QObject* owner = nullptr);
    ~Pulse() override;

    void start();
    // Holds still until started again.
    void stop();
    bool isStarted() const { return started_; }
    // Moving on the clock now: started and seen.
    bool isRunning() const { return clock_ != nullptr; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class PulseClock;
    void check();
    void watchWindow();
    bool isSeen() const;
    void advance(double now);
    void leaveClock();

    QPointer<QWidget> view_;
    QPointer<QWidget> window_;
    Frame frame_;
    bool started_ = false;
    bool inactive_ = false;
    // Set while joined to the clock.
    QPointer<PulseClock> clock_;
    // Seconds moved before the run under way, and the clock's time when that run began.
    double moved_ = 0;
    double joinedAt_ = 0;
};

} // namespace quaymark
