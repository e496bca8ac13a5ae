#include "os/user_folders.h"
#include "platform/json_file_defaults.h"
#include "platform/xdg_autostart.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <pwd.h>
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

} // namespace
} // namespace quaymark
