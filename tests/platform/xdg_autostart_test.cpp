/*
 * Checks XdgAutostart as a login item. Registering writes a desktop entry, and unregistering keeps
 * the file but marks it hidden. The status is read back from whatever the file says, including
 * edits made by other programs. A folder that cannot be created is reported, and the Exec value is
 * quoted as desktop entries require. Each test uses a TempHome, so entryPath resolves inside a
 * temporary home.
 */
#include "platform/xdg_autostart.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace quaymark {
namespace {

using test::readFile;
using test::TempHome;
using Status = LoginItems::Status;

TEST(XdgAutostart, RegisterUnregisterAndStatusFollowTheFile) {
    TempHome home;
    // The space in this path is what makes the Exec line below wrap it in double quotes.
    XdgAutostart items("/opt/Quay Mark/quaymark");
    const auto path = home.path() / ".config/autostart/quaymark.desktop";
    ASSERT_EQ(XdgAutostart::entryPath(), path);

    EXPECT_EQ(items.status(), Status::notRegistered);
    // Unregistering with no entry on disk succeeds and creates no file.
    EXPECT_EQ(items.unregisterApp(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(path)) << "turning off what was never on writes nothing";

    EXPECT_EQ(items.registerApp(), std::nullopt);
    EXPECT_EQ(items.status(), Status::enabled);
    EXPECT_EQ(readFile(path), "[Desktop Entry]\nType=Application\nName=Quaymark\n"
                              "Exec=\"/opt/Quay Mark/quaymark\"\nTerminal=false\nHidden=false\n");

    EXPECT_EQ(items.unregisterApp(), std::nullopt);
    EXPECT_EQ(items.status(), Status::notRegistered);
    EXPECT_NE(readFile(path).find("\nHidden=true\n"), std::string::npos) << "the file stays, hidden";

    EXPECT_EQ(items.registerApp(), std::nullopt);
    EXPECT_EQ(items.status(), Status::enabled);
    // Nothing but the entry is left in the folder (no temporary files).
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1);
}

TEST(XdgAutostart, StatusReadsEditsMadeByOthers) {
    TempHome home;
    XdgAutostart items("/usr/bin/quaymark");
    // These cases cover several rules. Spaces around "=" still count. An autostart-enabled key set
    // to false disables the entry. Keys under any group other than [Desktop Entry] are ignored. A
    // file with no such group, or an empty file, reads as not registered.
    struct Case {
        const char* contents;
        Status status;
    } cases[] = {
        {"[Desktop Entry]\nExec=quaymark\n", Status::enabled},
        {"[Desktop Entry]\nExec=quaymark\nHidden = true\n", Status::notRegistered},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", Status::notRegistered},
        {"[Other Group]\nHidden=true\n[Desktop Entry]\nExec=q\n", Status::enabled},
        {"Exec=quaymark\n", Status::notRegistered},
        {"", Status::notRegistered},
    };
    for (const auto& c : cases) {
        // Needed on the first case, since nothing has registered yet to create the folder.
        std::filesystem::create_directories(XdgAutostart::entryPath().parent_path());
        std::ofstream(XdgAutostart::entryPath(), std::ios::trunc) << c.contents;
        EXPECT_EQ(items.status(), c.status) << c.contents;
    }
}

TEST(XdgAutostart, FolderThatCannotBeWrittenReportsAndChangesNothing) {
    TempHome home;
    // A plain file where the autostart folder belongs stops even root.
    test::TempDir dir;
    // The regular file sits where the autostart folder must go, so creating the folder fails
    // whatever the user's permissions.
    dir.write(".config/autostart", "not a folder");
    setenv("XDG_CONFIG_HOME", (dir.path() / ".config").c_str(), 1);
    XdgAutostart items("/usr/bin/quaymark");
    auto failure = items.registerApp();
    ASSERT_TRUE(failure);
    // The returned message has to name the path that failed.
    EXPECT_NE(failure->find(".config/autostart"), std::string::npos) << *failure;
    EXPECT_EQ(items.status(), Status::notRegistered);
}

TEST(XdgAutostart, RelativeConfigHomeFallsBackToHome) {
    TempHome home;
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    // A relative XDG_CONFIG_HOME is ignored, as if unset.
    EXPECT_EQ(XdgAutostart::entryPath(), home.path() / ".config/autostart/quaymark.desktop");
}

TEST(XdgAutostart, ExecArgumentQuoting) {
    struct Case {
        const char* argument;
        const char* exec;
    } cases[] = {
        {"/usr/bin/quaymark", "/usr/bin/quaymark"},
        {"/opt/my app/quaymark", "\"/opt/my app/quaymark\""},
        {"/opt/100%/quaymark", "/opt/100%%/quaymark"},
        {"/opt/a$b/q", "\"/opt/a\\\\$b/q\""},
        {"/opt/a\"b/q", "\"/opt/a\\\\\"b/q\""},
        {"/opt/a\\b/q", "\"/opt/a\\\\\\\\b/q\""},
        {"/opt/a\nb", "\"/opt/a\\nb\""},
        {"/opt/it's/q", "\"/opt/it's/q\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XdgAutostart::execArgument(c.argument), c.exec) << c.argument;
}

} // namespace
} // namespace quaymark
