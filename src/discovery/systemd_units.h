#pragma once

#include "discovery/listening_port.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// systemd units as the service labels of Linux: a process in a ".service" unit of the system's
// manager or of this user's own manager is run by that unit, which is how it is stopped and
// restarted.
namespace quaymark {

struct SystemdUnit {
    std::string name; // "postgresql.service"
    ServiceManager manager = ServiceManager::systemd;

    bool operator==(const SystemdUnit&) const = default;
};

// The unit of the text of /proc/<pid>/cgroup, read for a user of this UID. None for a session
// or application scope, an application launched as a service ("app-…"), a user's manager
// itself, another user's units, and anything outside systemd's tree.
std::optional<SystemdUnit> parseCgroupUnit(std::string_view cgroupText, uid_t uid);

// Whether a process's cgroup can name a unit at all: systemd runs the system (as sd_booted()
// tells), or the proc root is a made-up one, taken as it is.
bool cgroupsNameUnits();

// The unit of a running process, through the proc root; none when it is gone or unreadable.
std::optional<SystemdUnit> systemdUnitOf(int32_t pid);

// What systemctl is given to act on a unit: "--user" for a user unit, then the verb and the unit.
std::vector<std::string> systemctlArguments(const std::string& verb, const std::string& unit,
                                            ServiceManager manager);

// Blocking: runs systemctl with those arguments through the tool table. None when it did the job;
// else one sentence for the user, with systemctl's own first line when it printed one.
std::optional<std::string> runSystemctl(const std::string& verb, const std::string& unit,
                                        ServiceManager manager, std::chrono::milliseconds timeout);

} // namespace quaymark
