#pragma once

#include "discovery/health.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quaymark {

namespace HealthCheck {

struct Result {
    Health health;
    // Whole milliseconds the probe took; only for HTTP answers.
    std::optional<int64_t> milliseconds;

    bool operator==(const Result&) const = default;
};

// Probes `path` (replaced by "/" when unsafe or too long) on localhost:port and times it.
// Blocks the calling thread for at most about `timeout`; safe to run on many threads.
Result check(int64_t port, std::string_view path, std::chrono::milliseconds timeout);

// The path the check sends: the given one when it starts with "/", has at most 200 characters
// and only printable ASCII without the space; "/" otherwise.
std::string sanitizedPath(std::string_view path);

} // namespace HealthCheck

// One HTTP/1.0 GET of `path` to localhost:port, judged on the first piece of the reply (at most
// 64 bytes). Every address "localhost" resolves to is tried in turn within the one deadline.
Health probeHealth(int64_t port, std::string_view path, std::chrono::milliseconds timeout);

// True when any Unicode scalar lies outside 33...126 (printable ASCII without the space).
bool containsUnsafePathCharacters(std::string_view text);

// Judges the start of a reply: an HTTP/1.x status line gives its code; anything else is unknown.
Health classifyStatusLine(std::string_view text);

// The exact bytes sent for a path.
std::string healthRequest(std::string_view path);

} // namespace quaymark
