#pragma once

#include <chrono>
#include <thread>

namespace quaymark::test {

// How long a test waits for something that is bound to happen: long enough for a machine busy
// with other builds and tests, and no cost at all when it happens at once.
inline constexpr std::chrono::seconds kPatience{60};
// The same for Qt's waits, which take milliseconds.
inline constexpr int kPatienceMs = static_cast<int>(std::chrono::milliseconds(kPatience).count());

// Polls the condition until it holds, at most `limit`; whether it held.
template <class F> bool eventually(F condition, std::chrono::milliseconds limit = kPatience) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace quaymark::test
