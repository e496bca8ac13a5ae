#include "discovery/script_files.h"

#include "discovery/interpreters.h"
#include "discovery/path_text.h"
#include "os/text_parsing.h"

#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace quaymark {

namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 3> kNodeExtensions = {".js", ".json", ".node"};

bool isFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool isFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool withNodeExtension(const fs::path& path) {
    for (const std::string_view extension : kNodeExtensions)
        if (isFile(path.string() + std::string(extension))) return true;
    return false;
}

// Whether a file by the path's name with some extension of its own is beside it: a loader (ts-node,
// tsx) may run "src/index" as "src/index.ts".
bool withAnyExtension(const fs::path& path) {
    std::error_code error;
    const std::string stem = path.filename().string() + ".";
    for (fs::directory_iterator entry(path.parent_path(), error), end; !error && entry != end;
         entry.increment(error))
        if (entry->path().filename().string().starts_with(stem)) return true;
    return false;
}

// What an interpreter finds at a path: the file it runs, nothing (and the path it missed), or what
// cannot be told.
struct Lookup {
    enum { found, missing, unknown } result;
    fs::path missed;
};

// A folder node runs: its package.json's "main" (as a file, with an extension, or as a folder's
// index), else its index file.
Lookup nodeFolder(const fs::path& folder) {
    const fs::path manifest = folder / "package.json";
    fs::path missed = folder / "index.js";
    if (isFile(manifest)) {
        std::ifstream in(manifest, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
        if (!root.is_object()) return {Lookup::unknown, {}}; // node stops at a package.json it cannot read
        const auto main = root.find("main");
        if (main != root.end() && main->is_string() && !main->get<std::string>().empty()) {
            const fs::path entry = (folder / main->get<std::string>()).lexically_normal();
            if (isFile(entry) || withNodeExtension(entry) || withNodeExtension(entry / "index"))
                return {Lookup::found, {}};
            missed = entry;
        }
    }
    if (withNodeExtension(folder / "index")) return {Lookup::found, {}};
    return {Lookup::missing, missed};
}

Lookup nodeFinds(const fs::path& script, bool hooked) {
    if (isFile(script) || withNodeExtension(script)) return {Lookup::found, {}};
    if (isFolder(script)) return nodeFolder(script);
    if (hooked && withAnyExtension(script)) return {Lookup::unknown, {}};
    return {Lookup::missing, script};
}

// Python runs a folder by the __main__ module in it (a .py, a compiled one, a package).
Lookup pythonFinds(const fs::path& script) {
    if (isFile(script)) return {Lookup::found, {}}; // a zip's __main__ is not looked into
    if (!isFolder(script)) return {Lookup::missing, script};
    std::error_code error;
    for (fs::directory_iterator entry(script, error), end; !error && entry != end; entry.increment(error))
        if (entry->path().filename().string().starts_with("__main__")) return {Lookup::found, {}};
    if (error) return {Lookup::unknown, {}};
    return {Lookup::missing, script / "__main__.py"};
}

// Any other interpreter runs the file at the path; a shell given a bare name it does not find
// there may look it up on PATH (bash does).
Lookup fileFinds(const fs::path& script, const std::string& written, bool shell, std::string_view path) {
    std::error_code error;
    if (fs::exists(script, error) || error) return {Lookup::found, {}};
    if (shell && written.find('/') == std::string::npos)
        for (const std::string_view folder : splitDroppingEmpty(path, ':'))
            if (isFile(fs::path(folder) / written)) return {Lookup::found, {}};
    return {Lookup::missing, script};
}

// Whether node is told to load code of the user's before its script, which may resolve the script
// its own way.
bool nodeHooked(const std::vector<std::string>& arguments, size_t script) {
    for (size_t i = 1; i < script; ++i) {
        const std::string_view word = arguments[i];
        for (const std::string_view option :
             {"-r", "--require", "--import", "--loader", "--experimental-loader"})
            if (word == option || (word.starts_with(option) && word.size() > option.size() &&
                                   (word[option.size()] == '=' || option == "-r")))
                return true;
    }
    return false;
}

} // namespace

std::optional<std::string> missingScript(const std::vector<std::string>& arguments, const std::string& cwd,
                                         std::string_view path) {
    const auto at = scriptArgument(arguments);
    if (!at) return std::nullopt;
    const std::string& written = arguments[*at];
    fs::path folder(cwd);
    if (const std::string changed = scriptFolderOption(arguments); !changed.empty()) folder /= changed;
    fs::path script(written);
    if (script.is_relative()) script = folder / script;
    script = script.lexically_normal();
    const std::string name = lastPathComponent(arguments.front());
    const std::string_view interpreter = withoutVersion(name);
    Lookup lookup{Lookup::unknown, {}};
    if (interpreter == "node" || interpreter == "nodejs")
        lookup = nodeFinds(script, nodeHooked(arguments, *at));
    else if (interpreter == "python" || interpreter == "pypy")
        lookup = pythonFinds(script);
    else
        lookup = fileFinds(script, written, isShell(name), path);
    if (lookup.result != Lookup::missing) return std::nullopt;
    return lookup.missed.string();
}

} // namespace quaymark
