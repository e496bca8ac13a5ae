#include "cli/command_line.h"

#include "cli/terminal_output.h"
#include "discovery/text_parsing.h"

#include <algorithm>
#include <array>

namespace quaymark {

namespace {

constexpr std::string_view kUsage =
    "usage: berthctl ports [--all]   list listening dev ports (--all includes system processes)\n"
    "       berthctl kill <port>     stop whatever is listening on <port>\n"
    "       berthctl open <port>     open http://localhost:<port> in the browser";

constexpr std::array<std::string_view, 6> kCommandWords = {"ports", "kill", "open", "help", "--help", "-h"};

} // namespace

std::optional<int32_t> runCommandLine(const std::vector<std::string>& argv) {
    if (argv.size() < 2) return std::nullopt;
    const std::vector<std::string> args(argv.begin() + 1, argv.end());
    const std::string& word = args.front();
    if (std::find(kCommandWords.begin(), kCommandWords.end(), word) == kCommandWords.end())
        return std::nullopt;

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
