/*
 * Finds the systemd unit that runs a process from its cgroup path, and drives systemctl for such a
 * unit. systemdCgroupPath picks the hierarchy line from the cgroup text. parseCgroupUnit walks
 * that path's components to the innermost service and decides whether it belongs to the system's
 * manager or to this user's manager. systemdUnitOf feeds it a live process's cgroup file, and
 * runSystemctl builds its arguments with systemctlArguments and turns a failed run into one
 * message.
 */
#include "discovery/systemd_units.h"

#include "discovery/process_runner.h"
#include "discovery/text_lines.h"
#include "os/proc_root.h"
#include "os/text_parsing.h"
#include "os/tool_paths.h"

#include <unistd.h>

namespace quaymark {

namespace {

// The path of systemd's hierarchy: the unified one ("0::"), else the named v1 one.
std::optional<std::string_view> systemdCgroupPath(std::string_view text) {
    // A v1 "name=systemd" line is only remembered here, so a unified "0::" line wins wherever it
    // appears in the text.
    std::optional<std::string_view> named;
    for (auto line : splitDroppingEmpty(text, '\n')) {
        const auto first = line.find(':');
        const auto second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        const auto controllers = line.substr(first + 1, second - first - 1);
        const auto path = line.substr(second + 1);
        if (line.substr(0, first) == "0" && controllers.empty()) return path;
        if (controllers == "name=systemd") named = path;
    }
    return named;
}

// "user@1000.service" gives 1000.
std::optional<uid_t> managerUid(std::string_view component) {
    if (!component.starts_with("user@") || !component.ends_with(".service")) return std::nullopt;
    const auto digits = component.substr(5, component.size() - 5 - 8);
    const auto uid = parseInt64(digits);
    // A leading sign is refused even when parseInt64 accepts it, and so is a negative value, so
    // only plain digits give a UID.
    if (!uid || *uid < 0 || digits.front() == '+' || digits.front() == '-') return std::nullopt;
    return static_cast<uid_t>(*uid);
}

} // namespace

std::optional<SystemdUnit> parseCgroupUnit(std::string_view cgroupText, uid_t uid) {
    const auto path = systemdCgroupPath(cgroupText);
    if (!path) return std::nullopt;
    // The innermost unit is the last component that names one; what follows it is the unit's own
    // (delegated) subgroups.
    std::optional<std::string_view> unit;
    std::optional<uid_t> manager;
    bool insideManager = false;
    for (auto component : splitDroppingEmpty(*path, '/')) {
        if (!component.ends_with(".service") && !component.ends_with(".scope")) continue;
        unit = component;
        insideManager = manager.has_value();
        if (auto owner = managerUid(component)) manager = owner;
    }
    // An innermost ".scope", or an innermost unit that is a user manager itself, gives nothing.
    if (!unit || !unit->ends_with(".service") || managerUid(*unit)) return std::nullopt;
    if (!insideManager) return SystemdUnit{std::string(*unit), ServiceManager::systemd};
    // Desktops launch applications as "app-<launcher>-<id>@<n>.service"; those are no services.
    if (*manager != uid || unit->starts_with("app-")) return std::nullopt;
    return SystemdUnit{std::string(*unit), ServiceManager::systemdUser};
}

bool cgroupsNameUnits() {
    return procRoot() != "/proc" || ::access("/run/systemd/system", F_OK) == 0;
}

std::optional<SystemdUnit> systemdUnitOf(int32_t pid) {
    const auto text = readProcFile(pid, "cgroup");
    // getuid() is the real UID of this process, so only the running user's own manager counts as a
    // user manager.
    return text ? parseCgroupUnit(*text, ::getuid()) : std::nullopt;
}

std::vector<std::string> systemctlArguments(const std::string& verb, const std::string& unit,
                                            ServiceManager manager) {
    std::vector<std::string> arguments;
    if (manager == ServiceManager::systemdUser) arguments.push_back("--user");
    arguments.push_back(verb);
    arguments.push_back(unit);
    return arguments;
}

std::optional<std::string> runSystemctl(const std::string& verb, const std::string& unit,
                                        ServiceManager manager, std::chrono::milliseconds timeout) {
    const auto systemctl = toolPath(&ToolPaths::systemctl);
    if (!systemctl) return std::string("Couldn't find the systemctl command.");
    const RunResult run = runCommand(*systemctl, systemctlArguments(verb, unit, manager),
                                     {.mergeStderr = true, .timeout = timeout});
    // Because stderr is merged into output, the first non-empty line of either stream becomes the
    // message, trimmed of spaces and prefixed with the verb.
    if (run.succeeded()) return std::nullopt;
    const auto lines = nonEmptyLines(run.output);
    // When systemctl failed without printing anything, the message names the verb and the unit
    // instead.
    if (lines.empty()) return "systemctl " + verb + " " + unit + " failed.";
    return "systemctl " + verb + ": " + std::string(trimmedSpaces(lines.front()));
}

} // namespace quaymark
