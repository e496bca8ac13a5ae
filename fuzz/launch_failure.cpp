// The diagnosis of a failed command's log tail: a port conflict names a port of at most five
// digits found in the text; any other failure quotes one trimmed line of the text.
#include "discovery/process_arguments.h"
#include "support/fuzz_check.h"

#include <array>

using namespace quaymark;
using ProcessArguments::LaunchFailure;

namespace {

constexpr std::array<std::string_view, 7> lineBreaks{"\n", "\r", "\v", "\f", "\u0085", "\u2028", "\u2029"};

std::string asciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    const LaunchFailure failure = ProcessArguments::launchFailure(text);

    if (const auto* conflict = std::get_if<LaunchFailure::PortConflict>(&failure.value)) {
        if (conflict->port) {
            FUZZ_CHECK(*conflict->port >= 0 && *conflict->port <= 99999);
            FUZZ_CHECK(fuzz::contains(text, std::to_string(*conflict->port)));
        }
    } else {
        const std::string& line = std::get<LaunchFailure::Failed>(failure.value).text;
        FUZZ_CHECK(fuzz::contains(text, line));
        for (const auto lineBreak : lineBreaks)
            FUZZ_CHECK(!fuzz::contains(line, lineBreak));
        if (!line.empty()) {
            FUZZ_CHECK(line.front() != ' ' && line.front() != '\t' && line.back() != ' ' &&
                       line.back() != '\t');
        }
    }

    // Plain ASCII text without any of the phrases is never a conflict.
    const bool ascii = fuzz::isAscii(text);
    const std::string lower = asciiLower(text);
    const bool phrase =
        fuzz::contains(lower, "address already in use") || fuzz::contains(lower, "eaddrinuse") ||
        fuzz::contains(lower, "port is already in use") || fuzz::contains(lower, "port is already allocated");
    if (ascii && !phrase) FUZZ_CHECK(std::holds_alternative<LaunchFailure::Failed>(failure.value));
    return 0;
}
