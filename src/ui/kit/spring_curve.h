#pragma once

namespace quaymark {

// A critically-ish damped spring described the way the look is given: the response (seconds of
// one undamped period) and the damping fraction. Progress runs from 0 towards 1.
struct Spring {
    double response = 0.28;
    double dampingFraction = 0.85;
};

constexpr Spring kListSpring{};

// Progress of the spring at `seconds` after it starts (may overshoot 1 slightly).
double springProgress(const Spring& spring, double seconds);

// Seconds until the spring stays within a thousandth of its end.
double springSettleSeconds(const Spring& spring);

} // namespace quaymark
