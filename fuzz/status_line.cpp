// The HTTP probe's judgement of a reply and the request it builds from a configured path.
// A reply is unknown unless it starts with "HTTP/1."; a code decides responding or serverError;
// a path is sent as given or as "/", and never adds a line to the request.
#include "discovery/health_check.h"
#include "support/fuzz_check.h"

#include <algorithm>

using namespace quaymark;

namespace {

size_t countOf(std::string_view text, std::string_view needle) {
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::asText(data, size);

    const Health health = classifyStatusLine(text);
    FUZZ_CHECK(health.kind() != Health::Kind::noResponse);
    if (!text.starts_with("HTTP/1.")) FUZZ_CHECK(health.kind() == Health::Kind::unknown);
    // At most three characters, an optional sign and digits.
    if (health.kind() == Health::Kind::responding) FUZZ_CHECK(health.code() >= -99 && health.code() <= 499);
    if (health.kind() == Health::Kind::serverError) FUZZ_CHECK(health.code() >= 500 && health.code() <= 999);
    const bool ascii = fuzz::isAscii(text);
    if (health.isHTTP() && ascii) {
        const std::string code = fuzz::digitsOf(health.code());
        FUZZ_CHECK(text.substr(9, 3).find(code) != std::string_view::npos);
    }
    FUZZ_CHECK(!health.label().empty());

    const bool unsafe = containsUnsafePathCharacters(text);
    const bool expectUnsafe = std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 33 || byte > 126;
    });
    FUZZ_CHECK(unsafe == expectUnsafe);

    const std::string path = HealthCheck::sanitizedPath(text);
    FUZZ_CHECK(path == "/" || path == text);
    FUZZ_CHECK(path.starts_with('/') && path.size() <= 200 && !containsUnsafePathCharacters(path));
    const std::string request = healthRequest(path);
    FUZZ_CHECK(request.starts_with("GET " + path + " HTTP/1.0\r\n"));
    FUZZ_CHECK(countOf(request, "\r\n") == 4 && countOf(request, "\n") == 4 && request.ends_with("\r\n\r\n"));
    return 0;
}
