// Parsers of the launchd job list and the container engine's published ports.
#include "discovery/port_scanner.h"
#include "discovery/regex.h"
#include "os/text_parsing.h"

namespace quaymark::PortScanner {

std::map<int32_t, std::string> parseLaunchdLabels(std::string_view output) {
    std::map<int32_t, std::string> labels;
    for (auto line : splitDroppingEmpty(output, '\n')) {
        const auto pieces = splitDroppingEmpty(line, '\t');
        if (pieces.size() != 3) continue;
        const auto pid = parseInt32(pieces[0]);
        if (!pid) continue;
        const std::string_view label = pieces[2];
        if (label.starts_with("application.") || label.starts_with("com.apple.")) continue;
        labels[*pid] = std::string(label);
    }
    return labels;
}

std::map<int64_t, std::string> parseDockerPorts(std::string_view output) {
    static const Regex published(R"(:(\d+)->)");
    std::map<int64_t, std::string> ports;
    for (auto line : splitDroppingEmpty(output, '\n')) {
        const auto pieces = splitKeepingEmpty(line, '\t');
        if (pieces.size() != 3) continue;
        const std::string owner = std::string(pieces[0]) + " \u00B7 " + std::string(pieces[1]);
        for (const auto& match : published.findAll(pieces[2])) {
            if (const auto port = parsePortNumber(match.groups[0].value_or(""))) ports[*port] = owner;
        }
    }
    return ports;
}

} // namespace quaymark::PortScanner
