#include "support/run_program.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace quaymark::test;
namespace fs = std::filesystem;

// `cmake --install` lays out what a desktop needs, and the installed command line runs through its
// link in bin.
TEST(Install, PutsTheAppItsLinksTheDesktopEntryAndTheIconInPlace) {
    TempDir prefix;
    auto install = runProgram(QUAYMARK_CMAKE_COMMAND,
                              {"--install", QUAYMARK_BUILD_DIR, "--prefix", prefix.path().string()});
    ASSERT_EQ(install.exitStatus, 0) << install.err;

    fs::path libexec;
    for (const auto& entry : fs::recursive_directory_iterator(prefix.path()))
        if (entry.path().filename() == "libquaymark_ui.so") libexec = entry.path().parent_path();
    ASSERT_FALSE(libexec.empty()) << "no app module installed";
    for (const char* file : {"quaymark", "libquaymark_core.so", "quaymark-snapshot"})
        EXPECT_TRUE(fs::exists(libexec / file)) << file;
    for (const char* link : {"quaymark", "berthctl"}) {
        fs::path path = prefix / "bin" / link;
        ASSERT_TRUE(fs::is_symlink(path)) << link;
        EXPECT_TRUE(fs::equivalent(path, libexec / "quaymark")) << link;
    }

    std::ifstream entry(prefix / "share/applications/org.quaymark.Quaymark.desktop");
    std::stringstream text;
    text << entry.rdbuf();
    EXPECT_NE(text.str().find("Exec=" + (prefix / "bin/quaymark").string() + "\n"), std::string::npos)
        << text.str();
    EXPECT_NE(text.str().find("Icon=org.quaymark.Quaymark\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(prefix / "share/icons/hicolor/scalable/apps/org.quaymark.Quaymark.svg"));
    for (const char* icon :
         {"org.quaymark.Quaymark-symbolic.svg", "org.quaymark.Quaymark-alert-symbolic.svg"})
        EXPECT_TRUE(fs::exists(prefix / "share/icons/hicolor/symbolic/apps" / icon)) << icon;

    auto help = runProgram((prefix / "bin/berthctl").string(), {"help"});
    EXPECT_EQ(help.exitStatus, 0) << help.err;
    EXPECT_NE(help.out.find("berthctl ports"), std::string::npos);
}
