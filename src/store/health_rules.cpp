#include "store/health_rules.h"

#include "discovery/health_check.h"
#include "discovery/text_lines.h"

#include <algorithm>

namespace quaymark::HealthRules {

std::chrono::seconds recheckInterval(int misses) {
    return kRecheckInterval * (1 << std::clamp(misses, 0, kLongestBackOff));
}

bool isDue(std::optional<Date> lastCheckedAt, Date now, int misses) {
    if (!lastCheckedAt) return true;
    return now - *lastCheckedAt > recheckInterval(misses);
}

std::string validatedPath(std::string_view text) {
    return HealthCheck::sanitizedPath(trimmedSpaces(text));
}

} // namespace quaymark::HealthRules
