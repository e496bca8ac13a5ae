// The per-process `ps` run and the artisan-serve worker rule built on it.
#include "discovery/port_scanner.h"
#include "discovery/proc_readers.h"
#include "discovery/process_runner.h"
#include "discovery/scan_tools.h"
#include "os/proc_root.h"
#include "os/text_parsing.h"
#include "os/tool_paths.h"

#include <algorithm>

namespace quaymark::PortScanner {

namespace {

// Longer than any process runs; a larger elapsed time is damage, and clamping keeps the start
// time that is derived from it representable.
constexpr double kLongestUptime = 100.0 * 365 * 86400;

// Seconds of an elapsed time "[[dd-]hh:]mm:ss".
std::optional<double> elapsedSeconds(std::string_view etime) {
    // For "2-03:04:05" the day piece is 2 and the clock is "03:04:05", giving 2*86400 + 3*3600 +
    // 4*60 + 5 = 183845 seconds; "04:05" alone gives 245.
    const auto dayPieces = splitDroppingEmpty(etime, '-');
    if (dayPieces.empty()) return std::nullopt;
    double seconds = 0;
    // Days count only when a dash splits the text into exactly two pieces; an unreadable day count
    // adds nothing.
    if (dayPieces.size() == 2) seconds = static_cast<double>(parseInt64(dayPieces[0]).value_or(0)) * 86400;
    const auto clock = splitDroppingEmpty(dayPieces.back(), ':');
    const double weights[] = {1, 60, 3600};
    for (size_t i = 0; i < clock.size(); ++i) {
        // Clock fields are read from the right, and any field past the third is still weighted as
        // hours.
        const double weight = weights[std::min<size_t>(i, 2)];
        seconds += static_cast<double>(parseInt64(clock[clock.size() - 1 - i]).value_or(0)) * weight;
    }
    return std::clamp(seconds, 0.0, kLongestUptime);
}

} // namespace

DetailsMap parseProcessDetails(std::string_view output) {
    DetailsMap details;
    for (auto line : splitDroppingEmpty(output, '\n')) {
        // Five columns, pid, ppid, etime, %cpu and rss, then the command line, which keeps its
        // inner spaces.
        std::string_view fields[5];
        size_t i = 0;
        for (auto& field : fields) {
            while (i < line.size() && isSpace(line[i]))
                ++i;
            const size_t start = i;
            while (i < line.size() && !isSpace(line[i]))
                ++i;
            field = line.substr(start, i - start);
        }
        while (i < line.size() && isSpace(line[i]))
            ++i;
        const std::string_view commandLine = line.substr(i);

        const auto pid = parseInt32(fields[0]);
        const auto ppid = parseInt32(fields[1]);
        // Lines without a numeric PID and parent PID, or without an elapsed time, are skipped.
        if (!pid || !ppid || fields[2].empty()) continue;
        const auto uptime = elapsedSeconds(fields[2]);
        if (!uptime) continue;

        std::string cpuText(fields[3]);
        // A comma decimal becomes a point, so "1,5" reads as 1.5.
        std::replace(cpuText.begin(), cpuText.end(), ',', '.');

        ProcessDetails d;
        d.ppid = *ppid;
        d.uptime = *uptime;
        d.args = std::string(commandLine);
        d.cpu = parseDouble(cpuText).value_or(0);
        d.memoryKB = parseInt64(fields[4]).value_or(0);
        // A repeated PID keeps its last line.
        details[*pid] = std::move(d);
    }
    return details;
}

bool isArtisanServe(std::string_view commandLine) {
    const auto words = splitWords(commandLine);
    // Matches a word ending in "artisan" that is directly followed by "serve", anywhere in the
    // line, as in "php ./artisan serve --port=8001".
    for (size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i].ends_with("artisan") && words[i + 1] == "serve") return true;
    return false;
}

WorkersMap artisanWorkers(const DetailsMap& details, const DetailsMap& parents) {
    WorkersMap workers;
    for (const auto& [pid, d] : details) {
        // A process is a worker when its parent, looked up in `parents`, runs artisan serve; the
        // worker maps to that parent's PID and details.
        const auto parent = parents.find(d.ppid);
        if (parent != parents.end() && isArtisanServe(parent->second.args))
            workers[pid] = {d.ppid, parent->second};
    }
    return workers;
}

std::string joinPIDs(const std::vector<int32_t>& pids) {
    std::string list;
    for (const int32_t pid : pids) {
        // E.g. {12, 34} gives "12,34", and no PIDs give an empty string.
        if (!list.empty()) list += ',';
        list += std::to_string(pid);
    }
    return list;
}

DetailsMap fetchProcessDetails(const std::string& pids) {
    if (procAvailable()) return procProcessDetails(parsePidList(pids));
    return psProcessDetails(pids);
}

DetailsMap psProcessDetails(const std::string& pids) {
    const auto ps = toolPath(&ToolPaths::ps);
    // With no `ps` or no PIDs the map is empty and nothing is run.
    if (!ps || pids.empty()) return {};
    // args= comes last so the command line may hold spaces, and -ww keeps it from being cut short.
    return parseProcessDetails(
        outputText(runCommand(*ps, {"-ww", "-o", "pid=,ppid=,etime=,%cpu=,rss=,args=", "-p", pids},
                              {.timeout = kScanTimeout, .environment = utf8Locale()})));
}

} // namespace quaymark::PortScanner
