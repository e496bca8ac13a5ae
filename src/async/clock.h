#pragma once

#include <chrono>
#include <mutex>

namespace quaymark {

// Wall-clock time point used for stored dates and process start times.
using Date = std::chrono::system_clock::time_point;

// Wall time, injected so tests can step it.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual Date now() const = 0;
};

class SystemClock final : public Clock {
  public:
    Date now() const override { return std::chrono::system_clock::now(); }
    static SystemClock& shared();
};

// A clock that moves only when told to.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(Date start = Date(std::chrono::seconds(1'700'000'000))) : now_(start) {}
    Date now() const override;
    void set(Date date);
    void advance(std::chrono::nanoseconds step);

  private:
    mutable std::mutex mutex_;
    Date now_;
};

} // namespace quaymark
