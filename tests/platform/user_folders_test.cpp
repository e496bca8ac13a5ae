#include "discovery/process_arguments.h"
#include "os/user_folders.h"
#include "platform/json_file_defaults.h"
#include "platform/xdg_autostart.h"
#include "support/private_tmp.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quaymark {
namespace {

namespace fs = std::filesystem;

void setOrUnset(const char* name, const char* value) {
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

// The autostart entry and the settings file live under one config folder, whatever is unset.
TEST(UserFolders, OneHomeForEveryFileOfOurs) {
    test::TempHome temp;
    const fs::path passwdHome = getpwuid(getuid())->pw_dir;
    const std::string home = temp.path().string();
    struct Case {
        const char* home;
        const char* configHome;
        fs::path expected;
    } cases[] = {
        {home.c_str(), nullptr, temp.path() / ".config"},
        {home.c_str(), "/var/tmp/qm-config", "/var/tmp/qm-config"},
        {home.c_str(), "relative/config", temp.path() / ".config"},
        {nullptr, nullptr, passwdHome / ".config"},
        {"relative/home", nullptr, passwdHome / ".config"},
        {"", "", passwdHome / ".config"},
    };
    for (const auto& c : cases) {
        setOrUnset("HOME", c.home);
        setOrUnset("XDG_CONFIG_HOME", c.configHome);
        const std::string label =
            std::string(c.home ? c.home : "(unset)") + " " + (c.configHome ? c.configHome : "(unset)");
        EXPECT_EQ(configHome(), c.expected) << label;
        EXPECT_EQ(XdgAutostart::entryPath(), c.expected / "autostart/quaymark.desktop") << label;
        EXPECT_EQ(JsonFileDefaults::standardPath(), c.expected / "quaymark/defaults.json") << label;
    }
}

mode_t modeOf(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// The user's folder for sockets and locks, the same for every copy of the app whatever its
// temporary folder ($TMPDIR, which a session may set apart for each program), and never one where
// another user may take our names. In a /tmp of its own, which the fallback is made in.
TEST(UserFolders, ThePrivateRuntimeFolder) {
    test::inPrivateTmp([] {
        test::TempDir dir;
        const fs::path open = dir / "open", missing = dir / "missing", temporary = dir / "tmp";
        fs::create_directories(open);
        fs::permissions(open, fs::perms::all);
        fs::create_directories(temporary);
        const fs::path fallback = fs::path("/tmp") / ("quaymark-" + std::to_string(::geteuid()));
        const std::string unreachable = (dir / "gone/run").string();
        setenv("TMPDIR", temporary.c_str(), 1);
        struct Case {
            const char* runtime;
            std::optional<fs::path> folder;
            const char* why;
        } cases[] = {
            {dir.path().c_str(), dir.path(), ""},
            {missing.c_str(), missing, ""}, // made again, as a copy that lost it needs
            {nullptr, fallback, ""},        // made, 0700
            {"relative", fallback, ""},     // as unset
            {open.c_str(), fallback, ""},   // others may write in it: refused, as unset
            {unreachable.c_str(), std::nullopt, "No such file or directory"}, // a copy may hold it still
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.runtime ? c.runtime : "(unset)");
            setOrUnset("XDG_RUNTIME_DIR", c.runtime);
            std::string why;
            EXPECT_EQ(runtimeFolder(&why), c.folder);
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
            if (c.folder && *c.folder != dir.path()) {
                EXPECT_EQ(modeOf(*c.folder), 0700u);
            }
        }
        EXPECT_TRUE(fs::is_empty(temporary));
        // The fallback taken first by someone who lets anyone write in it.
        unsetenv("XDG_RUNTIME_DIR");
        fs::permissions(fallback, fs::perms::all);
        std::string why;
        EXPECT_EQ(runtimeFolder(&why), std::nullopt);
        EXPECT_EQ(why, fallback.string() + " may be written by other users (mode 0777)");
    });
}

// A command's log, the autostart entry and the stops journal are the user's alone, as are the
// folders made for them: a home others may pass through shows nothing of them.
TEST(UserFolders, EveryFileOfOursIsTheUsersAlone) {
    test::TempHome home;
    test::TempDir project;
    const mode_t savedMask = ::umask(022);
    const fs::path log = ProcessArguments::logFileURL(project.path().string(), "echo hello");
    fs::create_directories(log.parent_path());
    std::ofstream(log) << "made readable by an older build\n";
    fs::permissions(log, fs::perms(0644));
    const auto launch = [&project](const std::string& command) {
        ProcessArguments::launchCapturingLogs(command, project.path().string(), std::nullopt, std::nullopt,
                                              {}, "/bin/bash")
            .waitUntilExit();
        return ProcessArguments::logFileURL(project.path().string(), command);
    };
    launch("echo hello");
    EXPECT_EQ(modeOf(log), 0600u) << "rewritten";
    fs::remove_all(home.path() / ".local");
    EXPECT_EQ(modeOf(launch("echo again")), 0600u) << "made";
    XdgAutostart("/usr/bin/quaymark").registerApp();
    ::umask(savedMask);
    for (const fs::path& folder : {home.path() / ".local", home.path() / ".local/state/quaymark/logs",
                                   home.path() / ".config/autostart"})
        EXPECT_EQ(modeOf(folder), 0700u) << folder;
    EXPECT_EQ(modeOf(XdgAutostart::entryPath()), 0600u);
}

} // namespace
} // namespace quaymark
