#include "ui/window/activity_model.h"

#include <chrono>
#include <cmath>

namespace quaymark::ActivityPage {

std::string sessionDuration(const PortSession& session, Date now) {
    if (!session.start) return kUnknownDuration;
    const std::optional<Date> end = session.isRunning ? std::optional<Date>(now) : session.end;
    if (!end) return kUnknownDuration;
    const double seconds = std::chrono::duration<double>(*end - *session.start).count();
    if (seconds < 60) return "<1m";
    // Whole minutes; hours never roll over into days.
    const auto minutes = static_cast<long long>(std::llround(seconds / 60));
    const long long h = minutes / 60, m = minutes % 60;
    std::string text;
    if (h > 0) text = std::to_string(h) + "h";
    if (m > 0) text += (text.empty() ? "" : " ") + std::to_string(m) + "m";
    return text;
}

} // namespace quaymark::ActivityPage
