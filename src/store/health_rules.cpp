#include "store/health_rules.h"

#include "discovery/health_check.h"
#include "discovery/text_lines.h"

namespace quaymark::HealthRules {

bool isDue(std::optional<Date> lastCheckedAt, Date now) {
    if (!lastCheckedAt) return true;
    return now - *lastCheckedAt > kRecheckInterval;
}

std::string validatedPath(std::string_view text) {
    return HealthCheck::sanitizedPath(trimmedSpaces(text));
}

} // namespace quaymark::HealthRules
