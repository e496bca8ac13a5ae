#include "support/private_bus.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace quaymark::test {

bool takeRerunMarker(int& argc, char**& argv, const char* marker) {
    if (argc < 2 || std::strcmp(argv[1], marker) != 0) return false;
    argv[1] = argv[0];
    ++argv;
    --argc;
    return true;
}

bool runOnPrivateBus(int& argc, char**& argv) {
    static char flag[] = "--quaymark-private-bus";
    if (takeRerunMarker(argc, argv, flag)) return true;
    std::vector<char*> args{const_cast<char*>("dbus-run-session"), const_cast<char*>("--"), argv[0], flag};
    args.insert(args.end(), argv + 1, argv + argc);
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // dbus-run-session is missing: run without a bus.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    return false;
}

} // namespace quaymark::test
