#include "discovery/process_arguments.h"

#include "discovery/regex.h"
#include "discovery/text_lines.h"
#include "os/ascii.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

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

// The "Node.js v20.11.0" node prints under an uncaught error.
bool isNodeFooter(std::string_view line) {
    constexpr std::string_view kNode = "Node.js v";
    return line.starts_with(kNode) && line.size() > kNode.size() && isDigit(line[kNode.size()]);
}

// What npm and node print after a failure, which says nothing of it: npm's notices of a newer
// version and node's footer.
bool isAfterword(std::string_view line) {
    return line.starts_with("npm notice") || isNodeFooter(line);
}

// The headline of node's uncaught error, above its stack and properties: "Error: …",
// "TypeError: …", "Error [ERR_MODULE_NOT_FOUND]: …".
bool isErrorHeadline(std::string_view line) {
    size_t end = 0;
    while (end < line.size() && (isAsciiAlphanumeric(line[end]) || line[end] == '_'))
        ++end;
    if (!line.substr(0, end).ends_with("Error")) return false;
    std::string_view rest = line.substr(end);
    if (rest.starts_with(" [")) {
        const size_t close = rest.find(']');
        if (close == std::string_view::npos) return false;
        rest = rest.substr(close + 1);
    }
    return rest.starts_with(": ");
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
    // Under node's footer, what failed is the error's headline, not its stack.
    const auto footer = std::find_if(lines.rbegin(), lines.rend(),
                                     [](std::string_view line) { return isNodeFooter(trimmedSpaces(line)); });
    for (auto line = footer; line != lines.rend(); ++line)
        if (isErrorHeadline(trimmedSpaces(*line)))
            return LaunchFailure::failed(std::string(trimmedSpaces(*line)));
    std::optional<std::string_view> last;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const std::string_view trimmed = trimmedSpaces(*line);
        if (trimmed.empty()) continue;
        if (!isAfterword(trimmed)) return LaunchFailure::failed(std::string(trimmed));
        if (!last) last = trimmed;
    }
    // Nothing but those: the last still says more than nothing.
    return LaunchFailure::failed(std::string(last.value_or("")));
}

} // namespace quaymark::ProcessArguments
