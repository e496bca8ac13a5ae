#pragma once

#include <algorithm>
#include <chrono>
#include <climits>

// Turning durations and deadlines into the whole milliseconds that poll(2) and timers take.
namespace quaymark {

// Whole milliseconds, rounded up so a wait never ends early; a negative duration is zero.
template <class Rep, class Period>
std::chrono::milliseconds wholeMillisecondsUp(std::chrono::duration<Rep, Period> duration) {
    if (duration <= duration.zero()) return std::chrono::milliseconds::zero();
    return std::chrono::ceil<std::chrono::milliseconds>(duration);
}

// poll(2)'s time-out for a wait until the deadline: 0 once it has passed.
inline int pollTimeout(std::chrono::steady_clock::time_point deadline) {
    const auto left = wholeMillisecondsUp(deadline - std::chrono::steady_clock::now()).count();
    return static_cast<int>(std::min<long long>(left, INT_MAX));
}

// The deadline a time-out from now gives; a negative time-out is now, and an absurd one is cut
// to a year so the sum cannot overflow.
inline std::chrono::steady_clock::time_point deadlineAfter(std::chrono::milliseconds timeout) {
    constexpr std::chrono::milliseconds kLongest = std::chrono::hours(24 * 365);
    return std::chrono::steady_clock::now() +
           std::clamp(timeout, std::chrono::milliseconds::zero(), kLongest);
}

} // namespace quaymark
