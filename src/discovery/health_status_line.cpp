#include "discovery/health_check.h"

#include "discovery/unicode_text.h"
#include "os/text_parsing.h"

#include <algorithm>

namespace quaymark {

namespace {

constexpr size_t maxPathLength = 200;

} // namespace

std::string Health::label() const {
    switch (kind_) {
    case Kind::responding:
        return "Responds (HTTP " + std::to_string(code_) + ")";
    case Kind::serverError:
        return "Server error (HTTP " + std::to_string(code_) + ")";
    case Kind::noResponse:
        return "No response within 1.5s";
    case Kind::unknown:
        break;
    }
    return "Not HTTP or unknown";
}

bool containsUnsafePathCharacters(std::string_view text) {
    // Every byte of a scalar above 126 is above 126 too, so bytes decide alone.
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 33 || byte > 126;
    });
}

Health classifyStatusLine(std::string_view text) {
    if (!text.starts_with("HTTP/1.")) return Health::unknown();
    // The code stands after the protocol name, the minor version and one more character, counted
    // as user-perceived characters of the decoded text.
    const std::string decoded = decodeUtf8Lossy(text);
    const auto characters = graphemeClusters(decoded);
    constexpr size_t skipped = 9;
    if (characters.size() <= skipped) return Health::unknown();
    std::string codeText;
    for (size_t i = skipped; i < characters.size() && i < skipped + 3; ++i)
        codeText += characters[i];
    const auto code = parseInt64(codeText);
    if (!code) return Health::unknown();
    return *code > 499 ? Health::serverError(*code) : Health::responding(*code);
}

namespace HealthCheck {

std::string sanitizedPath(std::string_view path) {
    if (!path.starts_with('/') || containsUnsafePathCharacters(path) || path.size() > maxPathLength)
        return "/";
    return std::string(path);
}

} // namespace HealthCheck

std::string healthRequest(std::string_view path) {
    std::string request = "GET ";
    request += path;
    request += " HTTP/1.0\r\nHost: localhost\r\nConnection: close\r\n\r\n";
    return request;
}

} // namespace quaymark
