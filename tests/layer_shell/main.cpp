// Runs the layer-shell tests on a compositor of their own: a private session bus and sway's
// headless back end in a private runtime folder, with a virtual keyboard that stays for the whole
// run (a keyboard that comes and goes with each key press reads as focus lost). sway refuses to run
// as root; then it runs as nobody. Without sway, grim or wtype the tests skip; a sway that does not
// come up fails them.
#include "support/private_bus.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/test_listing.h"
#include "sway_desktop.h"
#include "tray_desktop.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace quaymark::test {

bool hasCompositor = false;
// Set true only when grim has captured from sway's socket within the wait and sway has not exited
// by then.
bool compositorUp = false;

namespace {
const char kSway[] = "/usr/bin/sway";
const char kGrim[] = "/usr/bin/grim";
const char kWtype[] = "/usr/bin/wtype";
const char kSetpriv[] = "/usr/bin/setpriv";
const char kSwaymsg[] = "/usr/bin/swaymsg";
// Filled by the wait loop in main from swaySocket; until then swaySession hands out
// WAYLAND_DISPLAY with nothing after the equals sign.
std::string displayPath;
// Set in main before sway starts, so swayMessage can search the same folder sway puts its IPC
// socket in.
std::string runtimePath;

std::string runtimeOf(const TempDir& runtime) {
    return runtime.path().string();
}
} // namespace

std::vector<std::string> swaySession() {
    return {"QT_QPA_PLATFORM=wayland", "XDG_SESSION_TYPE=wayland", "XDG_CURRENT_DESKTOP=sway",
            "WAYLAND_DISPLAY=" + displayPath};
}

std::string swayMessage(const std::vector<std::string>& arguments) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(runtimePath, ec)) {
        // rfind at position 0 is a prefix test; the first sway-ipc. entry the directory listing
        // yields is the one used.
        if (entry.path().filename().string().rfind("sway-ipc.", 0) != 0) continue;
        std::vector<std::string> all = {"-s", entry.path().string()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return runProgram(kSwaymsg, all).out;
    }
    // A folder that cannot be read (ec set, the loop ends at once) or has no IPC socket yet gives
    // the same empty answer as a sway that does not reply.
    return {};
}

int runClient(const std::string& path, const std::vector<std::string>& arguments, std::string* out) {
    auto result = runProgram(path, arguments);
    // out may be null, and then the client's output is dropped.
    if (out) *out = result.out;
    return result.exitStatus;
}

namespace {

// Starts sway on the runtime folder, as nobody when this process is root.
pid_t startSway(const TempDir& runtime) {
    const std::string config = (runtime / "sway.conf").string();
    // With the header's sizes this writes "output HEADLESS-1 resolution 1280x720 position 0 0" and
    // two more settings.
    runtime.write("sway.conf", "output HEADLESS-1 resolution " + std::to_string(kScreenWidth) + "x" +
                                   std::to_string(kScreenHeight) +
                                   " position 0 0\nxwayland disable\nfocus_follows_mouse no\n");
    // As root, sway runs as nobody, so the runtime folder and everything in it must belong to
    // nobody; any failed lookup or chown returns -1 before forking.
    if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        if (!nobody) return -1;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(runtime.path()))
            if (chown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return -1;
        // The recursive iterator lists only entries below the folder, so the folder itself is
        // handed over here.
        if (chown(runtime.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return -1;
    }
    pid_t pid = fork();
    if (pid == 0) {
        // These variables are set after fork, so they change only the child's environment before
        // exec, not the test process.
        setenv("XDG_RUNTIME_DIR", runtimeOf(runtime).c_str(), 1);
        setenv("HOME", runtimeOf(runtime).c_str(), 1);
        // Headless back end with no real input devices and the pixman software renderer, so sway
        // needs no screen, seat or GPU.
        setenv("WLR_BACKENDS", "headless", 1);
        setenv("WLR_LIBINPUT_NO_DEVICES", "1", 1);
        setenv("WLR_RENDERER", "pixman", 1);
        unsetenv("WAYLAND_DISPLAY");
        const std::string log = (runtime / "sway.log").string();
        // sway's log lands in sway.log, which main prints when sway never comes up.
        if (FILE* f = freopen(log.c_str(), "w", stderr)) (void)f;
        if (geteuid() == 0)
            execl(kSetpriv, kSetpriv, "--reuid=nobody", "--regid=nogroup", "--clear-groups", kSway, "-c",
                  config.c_str(), static_cast<char*>(nullptr));
        else
            execl(kSway, kSway, "-c", config.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl failed; 127 tells the parent the program could not be run.
        _exit(127);
    }
    return pid;
}

// The compositor's socket once it is there; empty while it is not.
std::string swaySocket(const TempDir& runtime) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(runtime.path(), ec)) {
        const std::string name = entry.path().filename().string();
        // A name such as wayland-1 is taken, while its wayland-1.lock is skipped.
        if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos)
            return entry.path().string();
    }
    return {};
}

} // namespace
} // namespace quaymark::test

int main(int argc, char** argv) {
    if (quaymark::test::onlyListing(argc, argv)) return quaymark::test::listTests(argc, argv);
    using namespace quaymark::test;
    const bool bus = runOnPrivateBus(argc, argv);
    // As root, setpriv is needed too, since startSway runs sway through it.
    hasCompositor = bus && access(kSway, X_OK) == 0 && access(kGrim, X_OK) == 0 &&
                    access(kWtype, X_OK) == 0 && (geteuid() != 0 || access(kSetpriv, X_OK) == 0);
    unsetenv("DISPLAY");
    pid_t sway = -1, keyboard = -1;
    TempDir runtime;
    runtimePath = runtimeOf(runtime);
    if (hasCompositor) {
        sway = startSway(runtime);
        compositorUp = waitUntil(
            [&] {
                // An exited sway ends the wait early; setting sway to -1 both stops it from being
                // killed later and makes the check after the wait fail.
                if (waitpid(sway, nullptr, WNOHANG) == sway) {
                    sway = -1;
                    return true;
                }
                displayPath = swaySocket(runtime);
                if (displayPath.empty()) return false;
                setenv("WAYLAND_DISPLAY", displayPath.c_str(), 1);
                // A one-pixel capture sent to /dev/null succeeds only once sway answers clients on
                // the socket.
                return runClient(kGrim, {"-g", "0,0 1x1", "-t", "ppm", "/dev/null"}) == 0;
            },
            std::chrono::seconds(60));
        compositorUp = compositorUp && sway > 0;
        if (compositorUp) {
            // wtype -s 86400000 waits 86,400,000 ms, one day, keeping its virtual keyboard alive
            // for the run until it is killed below.
            keyboard = fork();
            if (keyboard == 0) {
                execl(kWtype, kWtype, "-s", "86400000", static_cast<char*>(nullptr));
                _exit(127);
            }
        } else {
            fprintf(stderr, "%s", readFile(runtime / "sway.log").c_str());
        }
    }
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    int status = RUN_ALL_TESTS();
    // The keyboard goes before sway; each live child gets SIGTERM and is then reaped with waitpid.
    for (pid_t pid : {keyboard, sway}) {
        if (pid <= 0) continue;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    return status;
}
