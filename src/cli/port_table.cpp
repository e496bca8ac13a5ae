/*
 * Prints the table of listening ports. listPorts stops on a scan problem or a failed scan, and
 * prints a notice when nothing is listening. Otherwise it prints a header and then one row per
 * port, escaped before it is formatted. Each row is a series of fixed-width cells from fitCell,
 * then an unpadded command column.
 */
#include "cli/port_table.h"

#include "cli/command_line.h"
#include "cli/terminal_output.h"
#include "discovery/port_scanner.h"
#include "discovery/report_name.h"
#include "discovery/unicode_text.h"

namespace quaymark {

namespace {

// Widths are counted in user-perceived characters, and each includes the trailing space that
// fitCell always leaves.
constexpr size_t kPortWidth = 8;
constexpr size_t kPidWidth = 8;
constexpr size_t kUpWidth = 9;
constexpr size_t kNameWidth = 28;

// Only one label is added: a brew name wins over systemd, and either wins over a plain service,
// which is labelled launchd.
std::string commandCell(const ListeningPort& port) {
    std::string text = port.command;
    if (const auto brew = port.brewServiceName())
        text += " (brew: " + *brew + ")";
    else if (port.isSystemdService())
        text += " (systemd)";
    else if (port.service)
        text += " (launchd)";
    if (port.isExposed) text += "  [network]";
    return text;
}

} // namespace

std::string fitCell(std::string_view text, size_t width) {
    const auto characters = graphemeClusters(text);
    // For example, "PID" at width 8 has 3 clusters and gets 5 spaces. Text of exactly `width`
    // clusters is cut to width - 1 and a space, not padded.
    if (characters.size() < width) return std::string(text) + std::string(width - characters.size(), ' ');
    std::string cut;
    for (size_t i = 0; i + 1 < width; ++i)
        cut += characters[i];
    return cut + " ";
}

std::string portTableHeader() {
    return fitCell("PORT", kPortWidth) + fitCell("PID", kPidWidth) + fitCell("UP", kUpWidth) +
           fitCell("NAME", kNameWidth) + "COMMAND";
}

std::string portTableLine(const ListeningPort& port, Date now) {
    const std::string up =
        port.startedAt ? formatUptime(std::chrono::duration<double>(now - *port.startedAt).count()) : "-";
    return fitCell(":" + std::to_string(port.port), kPortWidth) +
           fitCell(std::to_string(port.pid), kPidWidth) + fitCell(up, kUpWidth) +
           fitCell(reportName(port), kNameWidth) + commandCell(port);
}

int32_t listPorts(bool all) {
    if (const auto problem = PortScanner::scanProblem()) return writeError(*problem);
    // The table shows neither host applications nor agents.
    PortScanner::ScanResult scan =
        PortScanner::scanListeningWithin({.relevantOnly = !all, .hostApps = false});
    if (scan.failure) return writeError(*scan.failure);
    std::vector<ListeningPort> ports = std::move(scan.ports);
    if (ports.empty()) {
        printLine("No dev servers running.");
        return 0;
    }
    // Every row's uptime is measured from this one instant, so the rows agree.
    const Date now = std::chrono::system_clock::now();
    printLine(portTableHeader());
    for (auto& port : ports)
        printLine(portTableLine(escapedForTerminal(std::move(port)), now));
    return 0;
}

} // namespace quaymark
