#include "support/private_bus.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace quaymark::test {

bool runOnPrivateBus(int& argc, char**& argv) {
    static char flag[] = "--quaymark-private-bus";
    if (argc > 1 && std::strcmp(argv[1], flag) == 0) {
        argv[1] = argv[0];
        ++argv;
        --argc;
        return true;
    }
    std::vector<char*> args{const_cast<char*>("dbus-run-session"), const_cast<char*>("--"), argv[0], flag};
    args.insert(args.end(), argv + 1, argv + argc);
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // dbus-run-session is missing: run without a bus.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    return false;
}

} // namespace quaymark::test
