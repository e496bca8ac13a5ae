#include "discovery/login_environment.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace quaymark {

// What a command started in the login shell finds: what the shell's start-up files set, whatever
// they print first, in a session without a terminal.
TEST(LoginEnvironment, TheShellsStartUpFilesAreRead) {
    for (const std::string shell : {"/bin/zsh", "/bin/bash"}) {
        test::TempHome home;
        const std::string startUp = "echo 'Welcome back'\nprintf 'quaymark-login-environment'\n"
                                    "export QM_FROM_START_UP='set there'\n";
        for (const char* file : {".zshrc", ".profile"})
            std::ofstream(home.path() / file) << startUp;
        const auto environment = readLoginEnvironment(shell);
        ASSERT_TRUE(environment) << shell;
        EXPECT_EQ(environment->count("QM_FROM_START_UP") ? environment->at("QM_FROM_START_UP") : "",
                  "set there")
            << shell;
        EXPECT_EQ(environment->at("HOME"), home.path().string()) << shell;
    }
    EXPECT_FALSE(readLoginEnvironment("/qm/no/shell"));
}

} // namespace quaymark
