#pragma once

#include <QObject>

#include <chrono>
#include <cstdio>

namespace quaymark {

// For the benchmarks: with QUAYMARK_STALL_PROBE=<file> set, a short timer on the UI thread
// measures how late it fires, and each second appends "<seconds since start> <longest lateness
// in that second, ms>" to the file. Unset, nothing runs.
class StallProbe : public QObject {
  public:
    // Null unless the variable names a file that can be opened.
    static StallProbe* startIfAsked(QObject* parent);
    ~StallProbe() override;

  protected:
    void timerEvent(QTimerEvent* event) override;

  private:
    StallProbe(std::FILE* file, QObject* parent);

    using Clock = std::chrono::steady_clock;
    std::FILE* file_;
    Clock::time_point start_;
    Clock::time_point last_;
    Clock::time_point bucketEnd_;
    Clock::duration longest_{};
};

} // namespace quaymark
