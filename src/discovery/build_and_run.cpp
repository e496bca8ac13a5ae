/*
 * Recognises build-and-run tools from a process's arguments, and go run's temporary binaries from
 * their path. Both are plain text tests with no process lookups.
 */
#include "discovery/build_and_run.h"

#include "discovery/path_text.h"

#include <array>
#include <utility>

namespace quaymark {

bool buildsAndRuns(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return false;
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kTools = {{
        {"go", "run"},
        {"cargo", "run"},
        {"cargo", "r"},
        {"dotnet", "run"},
        {"swift", "run"},
        {"zig", "run"},
        {"zig", "build"}, // with "run" as its step, below
        {"cabal", "run"},
        {"stack", "run"},
        {"dune", "exec"},
    }};
    const std::string program = lastPathComponent(arguments.front());
    // The first word that is not an option (cargo's "+nightly" chooses a toolchain) names the command.
    size_t at = 1;
    // For example, ["cargo", "+nightly", "--release", "run"] skips two words and reaches "run".
    // Arguments made only of options have no command, so the result is false.
    while (at < arguments.size() && (arguments[at].starts_with('-') || arguments[at].starts_with('+')))
        ++at;
    if (at == arguments.size()) return false;
    for (const auto& [tool, command] : kTools) {
        if (program != tool || arguments[at] != command) continue;
        // "zig build" alone or "zig build test" returns false here, without trying the remaining
        // entries.
        if (tool == "zig" && command == "build")
            return at + 1 < arguments.size() && arguments[at + 1] == "run";
        return true;
    }
    return false;
}

bool isTemporaryBuild(std::string_view program) {
    // $GOTMPDIR/go-build<digits>/b<digits>/exe/<name>
    const size_t build = program.find("/go-build");
    // "/exe/" must come after "/go-build", so "/x/exe/go-build1/y" does not match.
    return build != std::string_view::npos && program.find("/exe/", build) != std::string_view::npos;
}

} // namespace quaymark
