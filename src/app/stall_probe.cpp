#include "app/stall_probe.h"

#include <QTimerEvent>

#include <cstdlib>

namespace quaymark {

namespace {

constexpr auto kTick = std::chrono::milliseconds(10);
constexpr auto kBucket = std::chrono::seconds(1);

double milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

StallProbe* StallProbe::startIfAsked(QObject* parent) {
    const char* path = std::getenv("QUAYMARK_STALL_PROBE");
    if (!path || !*path) return nullptr;
    std::FILE* file = std::fopen(path, "ae");
    return file ? new StallProbe(file, parent) : nullptr;
}

StallProbe::StallProbe(std::FILE* file, QObject* parent)
    : QObject(parent), file_(file), start_(Clock::now()), last_(start_), bucketEnd_(start_ + kBucket) {
    startTimer(kTick, Qt::PreciseTimer);
}

StallProbe::~StallProbe() {
    std::fclose(file_);
}

void StallProbe::timerEvent(QTimerEvent*) {
    const auto now = Clock::now();
    longest_ = std::max(longest_, now - last_ - std::chrono::duration_cast<Clock::duration>(kTick));
    last_ = now;
    if (now < bucketEnd_) return;
    std::fprintf(file_, "%.3f %.1f\n", std::chrono::duration<double>(now - start_).count(),
                 milliseconds(longest_));
    std::fflush(file_);
    longest_ = {};
    bucketEnd_ = now + kBucket;
}

} // namespace quaymark
