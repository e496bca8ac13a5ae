#include "discovery/process_arguments.h"

#include "discovery/regex.h"
#include "discovery/text_lines.h"
#include "os/ascii.h"

#include <array>
#include <charconv>

namespace quaymark::ProcessArguments {

namespace {

bool mentionsPortInUse(std::string_view line) {
    static constexpr std::array<std::string_view, 4> kPhrases = {
        "address already in use", "eaddrinuse", "port is already in use", "port is already allocated"};
    // The phrases are ASCII, so ASCII lowercasing finds every match a full Unicode one would.
    const std::string lower = asciiLowercased(line);
    for (std::string_view phrase : kPhrases)
        if (lower.find(phrase) != std::string::npos) return true;
    return false;
}

std::optional<int64_t> portNamedIn(std::string_view line) {
    static const Regex afterColon(R"(:(\d{2,5})\b)");
    static const Regex afterWord(R"(port (\d{2,5})\b)", /*caseless=*/true);
    auto match = afterColon.search(line);
    if (!match) match = afterWord.search(line);
    if (!match || match->groups.empty() || !match->groups[0]) return std::nullopt;
    const std::string& digits = *match->groups[0];
    int64_t port = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return port;
}

} // namespace

LaunchFailure launchFailure(std::string_view text) {
    const std::vector<std::string_view> lines = nonEmptyLines(text);
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        if (mentionsPortInUse(*line)) return LaunchFailure::portConflict(portNamedIn(*line));
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const std::string_view trimmed = trimmedSpaces(*line);
        if (!trimmed.empty()) return LaunchFailure::failed(std::string(trimmed));
    }
    return LaunchFailure::failed("");
}

} // namespace quaymark::ProcessArguments
