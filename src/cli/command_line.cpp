#include "cli/command_line.h"

#include "cli/terminal_output.h"
#include "os/text_parsing.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>

namespace quaymark {

namespace {

constexpr std::string_view kUsage =
    "usage: berthctl ports [--all]   list listening dev ports (--all includes system processes)\n"
    "       berthctl kill <port>     stop whatever is listening on <port>\n"
    "       berthctl open <port>     open http://localhost:<port> in the browser";

constexpr std::array<std::string_view, 6> kCommandWords = {"ports", "kill", "open", "help", "--help", "-h"};

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Run as `berthctl` where no display can be reached (over SSH, say), a start of the app would
// show nothing and never end: a missing or misspelt command word is a usage error there.
bool refusesToStartTheApp(const std::string& program) {
    return std::filesystem::path(program).filename() == "berthctl" && !isSet("DISPLAY") &&
           !isSet("WAYLAND_DISPLAY");
}

} // namespace

std::optional<int32_t> runCommandLine(const std::vector<std::string>& argv) {
    const bool command = argv.size() >= 2 && std::find(kCommandWords.begin(), kCommandWords.end(), argv[1]) !=
                                                 kCommandWords.end();
    if (!command) {
        if (argv.empty() || !refusesToStartTheApp(argv[0])) return std::nullopt;
        writeError("berthctl: no desktop session to start the app in\n\n" + std::string(kUsage));
        return 2;
    }
    const std::vector<std::string> args(argv.begin() + 1, argv.end());
    const std::string& word = args.front();

    if (word == "ports") return listPorts(std::find(args.begin(), args.end(), "--all") != args.end());
    if (word == "help" || word == "--help" || word == "-h") {
        printLine(kUsage);
        return 0;
    }
    if (args.size() == 2) {
        if (const auto port = parseInt64(args[1])) return word == "kill" ? killPort(*port) : openPort(*port);
    }
    return writeError("berthctl " + word + " needs a port number\n\n" + std::string(kUsage));
}

} // namespace quaymark
