#include "discovery/job_environment.h"

#include <gtest/gtest.h>

namespace quaymark {
namespace {

// What a saved line keeps of a job's variables beyond the login shell's: what the job was given,
// never the session's own, a secret or a password inside a URL.
TEST(JobVariables, KeepOnlyTheJobsOwnAndNoSecrets) {
    const Environment login = {{"PATH", "/usr/bin"}, {"LANG", "C.UTF-8"}};
    const struct {
        const char* name;
        const char* value;
        bool kept;
    } cases[] = {
        // The job's own: kept, also URLs that carry no password.
        {"PORT", "3001", true},
        {"NODE_ENV", "development", true},
        {"DATABASE_URL", "postgres://localhost/shop", true},
        {"REDIS_URL", "redis://localhost:6379/0", true},
        {"REPO", "ssh://git@example.com/shop.git", true},
        {"PROFILE_URL", "https://example.com/@dev:1", true},
        {"TIMES", "09:00@home", true},
        // The session's, which every command the app starts has of its own.
        {"HOME", "/home/dev", false},
        {"USER", "dev", false},
        {"LOGNAME", "dev", false},
        {"SHELL", "/bin/bash", false},
        {"PWD", "/home/dev/shop", false},
        {"DISPLAY", ":0", false},
        {"WAYLAND_DISPLAY", "wayland-0", false},
        {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus", false},
        {"XDG_RUNTIME_DIR", "/run/user/1000", false},
        {"XDG_SESSION_TYPE", "x11", false},
        // Secrets by their names, in any letter case.
        {"DB_PASS", "p", false},
        {"MYSQL_PWD", "p", false},
        {"PASSPHRASE", "p", false},
        {"GITHUB_AUTH", "a", false},
        {"GOOGLE_APPLICATION_CREDENTIALS", "/home/dev/c.json", false},
        {"private_key_path", "/home/dev/k.pem", false},
        // And by their values: a password in a URL, alone or in a list.
        {"DATABASE_URL", "postgres://u:secret@db.example.com:5432/shop", false},
        {"MIRRORS", "https://a.example.com, https://me:pw@b.example.com/x", false},
        {"BROKER", "amqp://:token@localhost", false},
    };
    for (const auto& c : cases) {
        const Environment job = {{c.name, c.value}, {"PATH", "/usr/bin"}};
        const auto words = jobVariables(job, login);
        EXPECT_EQ(words.size(), c.kept ? 1u : 0u) << c.name << "=" << c.value;
    }
}

} // namespace
} // namespace quaymark
