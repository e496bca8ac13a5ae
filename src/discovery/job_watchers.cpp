#include "discovery/job_watchers.h"

#include "discovery/interpreters.h"
#include "discovery/path_text.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace quaymark {

namespace {

bool has(const std::vector<std::string>& words, size_t from, std::string_view word) {
    return std::find(words.begin() + static_cast<std::ptrdiff_t>(std::min(from, words.size())), words.end(),
                     word) != words.end();
}

// A script's name as its tool is known: without the extension of a script node runs.
std::string toolName(const std::string& script) {
    std::string name = lastPathComponent(script);
    for (const std::string_view extension : {".js", ".mjs", ".cjs"})
        if (name.size() > extension.size() && name.ends_with(extension))
            name.resize(name.size() - extension.size());
    return name;
}

// The tool a process runs, by name, and where its own arguments start: the script an interpreter
// runs, the module of "python -m", or else the program itself.
std::pair<std::string, size_t> toolOf(const std::vector<std::string>& arguments) {
    if (const auto script = scriptArgument(arguments)) return {toolName(arguments[*script]), *script + 1};
    const auto module = std::find(arguments.begin(), arguments.end(), "-m");
    if (module != arguments.end() && module + 1 != arguments.end() && runsScripts(arguments.front()))
        return {*(module + 1), static_cast<size_t>(module - arguments.begin()) + 2};
    return {lastPathComponent(arguments.front()), 1};
}

// The runtime's own watch mode, given among its options before the script.
bool runtimeWatches(const std::vector<std::string>& arguments) {
    const std::string program = lastPathComponent(arguments.front());
    const std::string_view runtime = withoutVersion(program);
    static constexpr std::array<std::string_view, 4> kRuntimes = {"node", "nodejs", "bun", "deno"};
    if (std::find(kRuntimes.begin(), kRuntimes.end(), runtime) == kRuntimes.end()) return false;
    // What follows the script is the script's own.
    const size_t end = scriptArgument(arguments).value_or(arguments.size());
    for (size_t i = 1; i < end; ++i) {
        const std::string_view word = arguments[i];
        if (word == "--watch" || word.starts_with("--watch=") || word.starts_with("--watch-path") ||
            word == "--hot")
            return true;
        if (word == "--") break;
    }
    return false;
}

} // namespace

bool isWatcher(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return false;
    if (runtimeWatches(arguments)) return true;
    const auto [tool, rest] = toolOf(arguments);
    static constexpr std::array<std::string_view, 4> kWatchers = {"nodemon", "node-dev", "ts-node-dev",
                                                                  "tsnd"};
    if (std::find(kWatchers.begin(), kWatchers.end(), tool) != kWatchers.end()) return true;
    if (tool == "tsx") return rest < arguments.size() && arguments[rest] == "watch";
    if (tool == "uvicorn" || tool == "hypercorn") return has(arguments, rest, "--reload");
    if (tool == "flask")
        return has(arguments, rest, "run") &&
               (has(arguments, rest, "--reload") || has(arguments, rest, "--debug")) &&
               !has(arguments, rest, "--no-reload");
    if (tool == "manage.py") return has(arguments, rest, "runserver") && !has(arguments, rest, "--noreload");
    return false;
}

bool isWatchersChild(const std::map<std::string, std::string>& environment) {
    const auto is = [&](const char* name, std::string_view value) {
        const auto found = environment.find(name);
        return found != environment.end() && (value.empty() || found->second == value);
    };
    return is("WATCH_REPORT_DEPENDENCIES", "") || is("WERKZEUG_RUN_MAIN", "true") || is("RUN_MAIN", "true");
}

} // namespace quaymark
