#include "discovery/process_arguments.h"

#include "discovery/regex.h"
#include "discovery/text_lines.h"
#include "os/ascii.h"

#include <algorithm>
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

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A ":N" inside a chain of colon-joined numbers is a clock ("15:49:57") or a place in a source
// file ("socket.rb:201:in", "server.js:3:48"), not the port of an address.
bool inNumberChain(std::string_view line, size_t colon, size_t digitsEnd) {
    if (digitsEnd + 1 < line.size() && line[digitsEnd] == ':' && line[digitsEnd + 1] != ' ') return true;
    size_t start = colon;
    while (start > 0 && isDigit(line[start - 1]))
        --start;
    return start < colon && start > 0 && line[start - 1] == ':';
}

// The port the line binds to: the last address on it written as host:port, as a Python address
// tuple ('host', port), or as "port N". Earlier numbers (a clock, a source line) are not it.
std::optional<int64_t> portNamedIn(std::string_view line) {
    static const Regex candidates(R"(:(\d{2,5})\b|\('[^']*', (\d{2,5})[,)]|(?i:port) (\d{2,5})\b)");
    std::optional<std::string> last;
    for (const Regex::Match& match : candidates.findAll(line)) {
        if (match.groups[0] && inNumberChain(line, match.begin, match.end)) continue;
        for (const auto& group : match.groups)
            if (group) last = group;
    }
    if (!last) return std::nullopt;
    int64_t port = 0;
    const auto [end, error] = std::from_chars(last->data(), last->data() + last->size(), port);
    if (error != std::errc() || end != last->data() + last->size()) return std::nullopt;
    return port;
}

} // namespace

LaunchFailure launchFailure(std::string_view text) {
    const std::vector<std::string_view> lines = nonEmptyLines(text);
    // The last line that says so decides; where it names no port (node's "code: 'EADDRINUSE',"
    // under its message), the nearest earlier such line that names one gives it.
    auto decides = std::find_if(lines.rbegin(), lines.rend(), mentionsPortInUse);
    if (decides != lines.rend()) {
        for (auto line = decides; line != lines.rend(); ++line)
            if (mentionsPortInUse(*line))
                if (auto port = portNamedIn(*line)) return LaunchFailure::portConflict(port);
        return LaunchFailure::portConflict(std::nullopt);
    }
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const std::string_view trimmed = trimmedSpaces(*line);
        if (!trimmed.empty()) return LaunchFailure::failed(std::string(trimmed));
    }
    return LaunchFailure::failed("");
}

} // namespace quaymark::ProcessArguments
