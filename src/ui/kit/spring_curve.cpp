/*
 * Evaluates a damped spring's step response from 0 towards 1 and the time it takes to settle, with
 * the angular frequency derived from the response period.
 */
#include "ui/kit/spring_curve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quaymark {

double springProgress(const Spring& spring, double seconds) {
    // Any time at or before the start gives 0.
    if (seconds <= 0) return 0;
    const double omega = 2 * std::numbers::pi / spring.response;
    // Damping is clamped to [0, 1]: at 1 the critically damped form is used, and below it the
    // underdamped one.
    const double zeta = std::clamp(spring.dampingFraction, 0.0, 1.0);
    const double decay = std::exp(-zeta * omega * seconds);
    if (zeta >= 1) return 1 - decay * (1 + omega * seconds);
    const double omegaD = omega * std::sqrt(1 - zeta * zeta);
    // In the underdamped case, the spring oscillates at the damped frequency omegaD while the
    // exponential shrinks it.
    return 1 - decay * (std::cos(omegaD * seconds) + zeta * omega / omegaD * std::sin(omegaD * seconds));
}

double springSettleSeconds(const Spring& spring) {
    const double omega = 2 * std::numbers::pi / spring.response;
    // The lower bound of 0.05 keeps zeta * omega away from zero in the division below.
    const double zeta = std::clamp(spring.dampingFraction, 0.05, 1.0);
    // The distance to the end is at most the decay times this amplitude.
    const double amplitude = zeta < 1 ? 1 / std::sqrt(1 - zeta * zeta) : 1 + omega;
    // This solves amplitude * exp(-zeta*omega*t) = 1/1000 for t. With the defaults 0.28 and 0.85:
    // omega ≈ 22.44, amplitude ≈ 1.898, ln(1898) ≈ 7.55, and 7.55 / 19.07 ≈ 0.40 s.
    return std::log(1000.0 * amplitude) / (zeta * omega);
}

} // namespace quaymark
