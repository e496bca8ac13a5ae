#pragma once

#include "discovery/listening_port.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quaymark::PortScanner {

// What one line of the per-process `ps` run yields.
struct ProcessDetails {
    int32_t ppid = 0;
    double uptime = 0; // seconds since the process started
    std::string args;
    double cpu = 0; // percent
    int64_t memoryKB = 0;

    bool operator==(const ProcessDetails&) const = default;
};

using DetailsMap = std::map<int32_t, ProcessDetails>;
// Listener PID to its artisan-serve parent's PID and details.
using WorkersMap = std::map<int32_t, std::pair<int32_t, ProcessDetails>>;

// A TCP port number in decimal, 1 to 65535; nothing for any other text.
std::optional<int64_t> parsePortNumber(std::string_view text);

// `lsof -Fpcdn` output to one record per command and port, sorted by port then PID.
std::vector<ListeningPort> parseListeners(std::string_view output);
// `ps -o pid=,ppid=,etime=,%cpu=,rss=,args=` output by PID.
DetailsMap parseProcessDetails(std::string_view output);
// `lsof -d cwd -Fpn` output: PID to working folder.
std::map<int32_t, std::string> parseWorkingDirectories(std::string_view output);
// `launchctl list` output: PID to job label.
std::map<int32_t, std::string> parseLaunchdLabels(std::string_view output);
// `docker ps` name/image/ports lines: published host port to "name · image".
std::map<int64_t, std::string> parseDockerPorts(std::string_view output);

// Whether a command line runs "<...>artisan serve".
bool isArtisanServe(std::string_view commandLine);
WorkersMap artisanWorkers(const DetailsMap& details, const DetailsMap& parents);

// The PIDs as ps and lsof take a list of them: decimal, joined by ",".
std::string joinPIDs(const std::vector<int32_t>& pids);

// The details of the PIDs (decimal, joined by ","): read from /proc where it is mounted, else
// through psProcessDetails. Either way the CPU figure is over the process's whole life.
DetailsMap fetchProcessDetails(const std::string& pids);
// Runs `ps` for the PIDs and parses it.
DetailsMap psProcessDetails(const std::string& pids);

// Runs `lsof -d cwd` for the PIDs: their working folders, a removed one still named by its path.
std::map<int32_t, std::string> lsofWorkingDirectories(const std::string& pids);

// Why a scan cannot see any listener, as one sentence that names what to install; none when it
// can. Without lsof, where /proc cannot tell either, every scan comes back empty, which is no
// answer to "what listens".
std::optional<std::string> scanProblem();

// A scan's records, or why it has none to give: a listener list that did not come in time is no
// answer, not an empty one.
struct ScanResult {
    std::vector<ListeningPort> ports;
    std::optional<std::string> failure; // one sentence; the records are then empty

    ScanResult(std::vector<ListeningPort> records = {}) : ports(std::move(records)) {}
    static ScanResult failed(std::string why);
};

// The scan's first step: one record per command and port with its PID and exposure, nothing
// else filled in. Read from /proc where it can be; else, and where a privileged lsof would see
// owners this process may not, from lsof.
ScanResult listListeners();
class ProcStats;
// The same, keeping the stat records it reads for the scan's later steps.
ScanResult listListeners(ProcStats* stats);

// How much a scan reads and keeps.
struct ScanScope {
    // Only the records a listing shows unasked (`isRelevant`); the others are dropped before what
    // only a shown row needs is read.
    bool relevantOnly = false;
    // The host applications and agents above the processes (`hostApp`, `agent`): a walk up each
    // one's ancestry.
    bool hostApps = true;
};

// Every listening TCP socket of the machine with what owns it, by port then PID.
ScanResult scanListening();
// The same within a scope.
ScanResult scanListeningWithin(const ScanScope& scope);
// The same, keeping the stat readings of the processes for a caller that checks them again later.
ScanResult scanListeningKeeping(ProcStats& stats, const ScanScope& scope = {});
// The same records; a failed scan gives none.
std::vector<ListeningPort> scan();

} // namespace quaymark::PortScanner
