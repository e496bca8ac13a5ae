// Quitting while a page preview is being captured: the helper's process group is signalled and
// its channel given up before any worker is waited for, so the app ends at once whatever the
// helper or the page does.
#include "built_app.h"
#include "support/listener_process.h"
#include "support/patience.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <unistd.h>

using namespace quaymark;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const fs::path kOut = QUAYMARK_OUT_DIR;

// The built app copied into `dir` with its libraries linked beside it, so the quaymark-snapshot it
// runs is the one `makeHelper` puts there.
fs::path appWithHelper(const fs::path& dir, const std::function<void(const fs::path&)>& makeHelper) {
    fs::copy_file(kOut / "quaymark", dir / "quaymark");
    for (const char* library : {"libquaymark_core.so", "libquaymark_ui.so"})
        fs::create_symlink(kOut / library, dir / library);
    makeHelper(dir / "quaymark-snapshot");
    return dir / "quaymark";
}

// The app's child whose kernel name is `comm`, 0 while it has none.
pid_t childOf(pid_t app, const std::string& comm) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream file(entry.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const auto close = stat.rfind(')');
        if (close == std::string::npos || stat.find("(" + comm + ")") == std::string::npos) continue;
        if (std::atoi(stat.c_str() + close + 4) == app) return std::stoi(name);
    }
    return 0;
}

bool alive(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto close = stat.rfind(')');
    return close != std::string::npos && stat[close + 2] != 'Z';
}

// However a case ends, nothing of its helper's process group is left behind.
struct LeftoverKiller {
    pid_t group;
    ~LeftoverKiller() {
        if (alive(group)) kill(-group, SIGKILL);
    }
};

TEST(QuitDuringCapture, EndsAtOnceWhateverTheHelperDoes) {
    struct Case {
        std::string name;
        std::function<void(const fs::path& helper)> make;
        std::string helperName; // the helper's kernel name while it works
    };
    const Case cases[] = {
        {"a helper that hangs, deaf to SIGTERM",
         [](const fs::path& helper) {
             std::ofstream(helper) << "#!/bin/sh\ntrap '' TERM\nread -r url\nexec sleep 600\n";
             fs::permissions(helper, fs::perms::owner_all);
         },
         "sleep"},
        {"a page that never finishes loading",
         [](const fs::path& helper) { fs::create_symlink(kOut / "quaymark-snapshot", helper); },
         "quaymark-snapsh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir, home, project;
        const fs::path app = appWithHelper(dir.path(), c.make);
        test::ListenerProcess server({"--http-forever", "127.0.0.1:0"}, project.path());
        const pid_t pid = test::spawnChild(app, {"quaymark"},
                                           test::withoutBus(test::appEnvironment(home.path()), home.path()));

        // The window shows at the first start; its dev server answers, so a preview is captured.
        pid_t helper = 0;
        for (auto end = std::chrono::steady_clock::now() + 60s; !(helper = childOf(pid, c.helperName)) &&
                                                                !test::exited(pid) &&
                                                                std::chrono::steady_clock::now() < end;)
            std::this_thread::sleep_for(20ms);
        if (!helper) test::exitWithin(pid, 0s);
        ASSERT_NE(helper, 0) << "no capture started";
        const LeftoverKiller leftovers{helper};
        std::this_thread::sleep_for(1s); // into the page's load, far from the helper's own 10-s watchdog

        const auto signalled = std::chrono::steady_clock::now();
        ASSERT_EQ(kill(pid, SIGTERM), 0);
        const auto status = test::exitWithin(pid, 20s);
        const auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
        ASSERT_TRUE(status);
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
        // A quit that waited for the capture would take until the helper's watchdog at the least
        // (9 s on); a busy machine may take a few seconds to quit at all.
        EXPECT_LT(took, 5.0) << "quitting waited for the capture: " << took << " s";
        EXPECT_TRUE(test::eventually([&] { return !alive(helper); })) << "the helper outlived the app";
    }
}

} // namespace
