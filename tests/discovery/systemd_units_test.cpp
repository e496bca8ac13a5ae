/*
 * Tests how a process's cgroup text maps to the systemd unit that runs it, and how a unit label
 * yields a Homebrew service name and systemctl arguments.
 */
#include "discovery/listening_port.h"
#include "discovery/systemd_units.h"

#include <gtest/gtest.h>

namespace quaymark {
namespace {

// A unit directly under system.slice belongs to the system manager; one under the given user's
// user@.service belongs to the user manager, and a path below a unit still names that unit.
// Scopes, app- units, the manager itself, other users' managers and bare roots give nothing.
TEST(SystemdUnits, UnitOfACgroup) {
    const std::string user = "0::/user.slice/user-1000.slice/user@1000.service/";
    struct Case {
        std::string cgroup;
        std::optional<SystemdUnit> unit;
    } cases[] = {
        {"0::/system.slice/postgresql@16-main.service\n", SystemdUnit{"postgresql@16-main.service"}},
        {"0::/system.slice/nginx.service/workers\n", SystemdUnit{"nginx.service"}},
        {user + "app.slice/syncthing.service\n",
         SystemdUnit{"syncthing.service", ServiceManager::systemdUser}},
        {user + "homebrew.redis.service\n",
         SystemdUnit{"homebrew.redis.service", ServiceManager::systemdUser}},
        // cgroup v1: systemd's named hierarchy
        {"4:memory:/x\n1:name=systemd:/system.slice/redis-server.service\n",
         SystemdUnit{"redis-server.service"}},
        {user + "app.slice/app-gnome-firefox-4242.scope\n", std::nullopt},
        {user + "app.slice/app-org.kde.konsole@0a1b.service\n", std::nullopt},
        {user + "init.scope\n", std::nullopt},
        {"0::/user.slice/user-1000.slice/user@1000.service\n", std::nullopt},
        {"0::/user.slice/user-1000.slice/session-2.scope\n", std::nullopt},
        {"0::/user.slice/user-1001.slice/user@1001.service/app.slice/syncthing.service\n", std::nullopt},
        {"0::/system.slice/docker-0123abcd.scope\n", std::nullopt},
        {"0::/init.scope\n", std::nullopt},
        {"0::/\n", std::nullopt},
        {"4:memory:/system.slice/x.service\n", std::nullopt},
        {"", std::nullopt},
    };
    // The second argument is the uid whose user manager counts, here 1000.
    for (const auto& c : cases)
        EXPECT_EQ(parseCgroupUnit(c.cgroup, 1000), c.unit) << c.cgroup;
}

// A Homebrew name is the label after homebrew. and an optional mxcl., with .service removed for
// systemd managers; a systemd label lacking .service gives none. Every manager but launchd counts
// as systemd.
TEST(SystemdUnits, HomebrewUnitsAndSystemctlArguments) {
    struct Case {
        std::string label;
        ServiceManager manager;
        std::optional<std::string> brew;
    } cases[] = {
        {"homebrew.redis.service", ServiceManager::systemdUser, "redis"},
        {"homebrew.postgresql@16.service", ServiceManager::systemd, "postgresql@16"},
        {"homebrew.mxcl.redis.service", ServiceManager::systemdUser, "redis"},
        {"redis-server.service", ServiceManager::systemd, std::nullopt},
        {"homebrew.redis", ServiceManager::systemdUser, std::nullopt},
        {"homebrew.mxcl.redis", ServiceManager::launchd, "redis"},
    };
    for (const auto& c : cases) {
        ListeningPort p;
        p.service = c.label;
        p.serviceManager = c.manager;
        EXPECT_EQ(p.brewServiceName(), c.brew) << c.label;
        EXPECT_EQ(p.isSystemdService(), c.manager != ServiceManager::launchd) << c.label;
    }
    using Arguments = std::vector<std::string>;
    // The user manager gets --user ahead of the verb; the system manager takes the verb and unit
    // alone.
    EXPECT_EQ(systemctlArguments("stop", "a.service", ServiceManager::systemdUser),
              (Arguments{"--user", "stop", "a.service"}));
    EXPECT_EQ(systemctlArguments("restart", "b.service", ServiceManager::systemd),
              (Arguments{"restart", "b.service"}));
}

} // namespace
} // namespace quaymark
