/*
 * Sends one HTTP probe to localhost and maps the transport outcome onto Health. check wraps the
 * probe with path sanitizing and timing.
 */
#include "discovery/health_check.h"

#include "discovery/tcp_exchange.h"
#include "os/wait_time.h"

#include <algorithm>

namespace quaymark {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t replyBytes = 64;

} // namespace

Health probeHealth(int64_t port, std::string_view path, std::chrono::milliseconds timeout) {
    // The deadline is fixed before any address is tried, so all attempts share one timeout.
    const auto deadline = deadlineAfter(timeout);
    // Out-of-range ports saturate instead of wrapping: 70000 becomes 65535, and -5 becomes 0,
    // which is unknown.
    const auto clamped = static_cast<uint16_t>(std::clamp<int64_t>(port, 0, 65535));
    if (clamped == 0) return Health::unknown(); // no connection can be made to port 0
    const TcpReply reply =
        exchangeOnce(resolveTcpAddresses("localhost", clamped), healthRequest(path), deadline, replyBytes);
    switch (reply.outcome) {
    case TcpReply::Outcome::received:
        return classifyStatusLine(reply.bytes);
    // A listener that stays silent until the deadline is noResponse; other failures fall through
    // to unknown.
    case TcpReply::Outcome::timedOut:
        return Health::noResponse();
    case TcpReply::Outcome::failed:
        break;
    }
    return Health::unknown();
}

namespace HealthCheck {

Result check(int64_t port, std::string_view path, std::chrono::milliseconds timeout) {
    const auto start = Clock::now();
    const Health health = probeHealth(port, sanitizedPath(path), timeout);
    // duration_cast truncates, so 12.9 ms reports 12.
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    if (!health.isHTTP()) return {health, std::nullopt};
    return {health, elapsed.count()};
}

} // namespace HealthCheck

} // namespace quaymark
