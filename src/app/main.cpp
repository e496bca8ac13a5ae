#include "cli/command_line.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    if (auto status = quaymark::runCommandLine(args)) {
        std::fflush(stdout);
        return *status;
    }
    return quaymark::startApp(argc, argv);
}
