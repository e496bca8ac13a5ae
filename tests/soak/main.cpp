// Runs the soak in namespaces of its own (processes and network), so the app under test lists, and
// may stop, only the soak's own listeners; then on a private bus, X server and window manager.
// Without the namespaces or the desktop the soak skips.
#include "support/private_bus.h"
#include "support/test_listing.h"
#include "tray_desktop.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace quaymark::test {
bool soakIsolated = false;
}

namespace {

// The loopback of a fresh network namespace is down until brought up.
bool bringLoopbackUp() {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    up = up && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    close(fd);
    return up;
}

// Runs this program again inside new PID, network and mount namespaces (with /proc of its own);
// returns (in that second run) true, with the marker argument taken out of argv. Where
// namespaces cannot be made it returns false.
bool runIsolated(int& argc, char**& argv) {
    static char flag[] = "--quaymark-isolated";
    if (quaymark::test::takeRerunMarker(argc, argv, flag)) {
        setenv("QUAYMARK_SOAK_ISOLATED", "1", 1); // for the private bus's run of this program, inside
        return bringLoopbackUp();
    }
    if (std::getenv("QUAYMARK_SOAK_ISOLATED")) return true;
    if (std::system("unshare --pid --net --fork --mount-proc true >/dev/null 2>&1") != 0) return false;
    std::vector<char*> args{const_cast<char*>("unshare"),
                            const_cast<char*>("--pid"),
                            const_cast<char*>("--net"),
                            const_cast<char*>("--fork"),
                            const_cast<char*>("--mount-proc"),
                            const_cast<char*>("--kill-child"),
                            const_cast<char*>("--"),
                            argv[0],
                            flag};
    args.insert(args.end(), argv + 1, argv + argc);
    args.push_back(nullptr);
    execvp(args[0], args.data());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (quaymark::test::onlyListing(argc, argv)) return quaymark::test::listTests(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // a soak's lines show as they come, also in a log file
    quaymark::test::soakIsolated = runIsolated(argc, argv);
    const bool bus = quaymark::test::soakIsolated && quaymark::test::runOnPrivateBus(argc, argv);
    quaymark::test::startDesktop(bus);
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    int status = RUN_ALL_TESTS();
    quaymark::test::stopDesktop();
    return status;
}
