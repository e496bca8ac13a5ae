#include "store/record_support.h"

#include "discovery/unicode_text.h"
#include "os/ascii.h"

#include <algorithm>
#include <cmath>

namespace quaymark {

namespace {
// 2001-01-01 00:00:00 UTC in seconds since 1970.
constexpr int64_t kReferenceEpoch = 978'307'200;
} // namespace

bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b) return true;
    if (isAscii(a) && isAscii(b)) return false;
    return canonicalComposed(a) == canonicalComposed(b);
}

size_t canonicalHash(std::string_view text) {
    if (isAscii(text)) return std::hash<std::string_view>{}(text);
    return std::hash<std::string>{}(canonicalComposed(text));
}

double secondsSinceReferenceDate(Date date) {
    // Whole seconds and nanoseconds apart, so the sum is the one rounding: a date read from its
    // stored seconds writes back as the same number.
    const auto since = date.time_since_epoch() - std::chrono::seconds(kReferenceEpoch);
    const auto whole = std::chrono::floor<std::chrono::seconds>(since);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - whole).count();
    return double(whole.count()) + double(nanos) / 1e9;
}

Date dateFromReferenceSeconds(double seconds) {
    // Far beyond any real date, and inside what a Date holds (nanoseconds: about 292 years
    // either side of 1970), so the arithmetic below cannot overflow.
    constexpr double kLimit = 8e9;
    if (!std::isfinite(seconds)) seconds = 0;
    seconds = std::clamp(seconds, -kLimit, kLimit);
    auto whole = std::floor(seconds);
    // The nearest nanosecond, not the one below, so writing the date back gives the same seconds.
    const auto nanos = std::chrono::nanoseconds(std::llround((seconds - whole) * 1e9));
    return Date(std::chrono::seconds(kReferenceEpoch + int64_t(whole))) +
           std::chrono::duration_cast<Date::duration>(nanos);
}

} // namespace quaymark
