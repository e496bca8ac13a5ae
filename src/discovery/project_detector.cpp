/*
 * Turns the text of a project folder's known files into an ordered list of start commands. detect
 * applies its rules in a fixed order: Procfile.dev and Procfile lines, composer's dev script,
 * Laravel's artisan, package.json scripts, then Rails, Django, Go and Docker Compose. Each rule
 * adds through addUnique, so a repeated command line keeps its first source. Whether a later rule
 * may recommend depends on what earlier rules added, so reordering the rules changes which
 * commands are recommended.
 */
#include "discovery/project_detector.h"

#include "discovery/text_lines.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace quaymark::ProjectDetector {

namespace {

std::optional<std::string> textOf(const Files& files, const std::string& name) {
    const auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    return it->second;
}

bool anyRecommended(const std::vector<Suggestion>& list) {
    return std::any_of(list.begin(), list.end(), [](const Suggestion& s) { return s.recommended; });
}

void addProcfileCommands(const Files& files, const std::string& name, std::vector<Suggestion>& list) {
    const auto text = textOf(files, name);
    if (!text) return;
    for (std::string_view line : nonEmptyLines(*text)) {
        // Lines beginning with '#' are comments.
        if (line.front() == '#') continue;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        // Everything after the first colon is the command: "web: bin/rails s -p 3000" gives
        // "bin/rails s -p 3000", recommended, with the Procfile's name as its source.
        const std::string_view command = trimmedSpaces(line.substr(colon + 1));
        if (!command.empty()) addUnique({std::string(command), name, true}, list);
    }
}

std::string packageManagerPrefix(const Files& files) {
    // Lockfiles decide the runner, checked as bun, then pnpm, then yarn, with npm when none is
    // present; a folder with both pnpm-lock.yaml and yarn.lock gets "pnpm ".
    if (files.contains("bun.lockb") || files.contains("bun.lock")) return "bun run ";
    if (files.contains("pnpm-lock.yaml")) return "pnpm ";
    if (files.contains("yarn.lock")) return "yarn ";
    return "npm run ";
}

} // namespace

const std::vector<std::string> probedFiles = {
    "package.json", "composer.json", "Procfile", "Procfile.dev",   "artisan",
    "manage.py",    "bin/rails",     "bin/dev",  "go.mod",         "docker-compose.yml",
    "compose.yaml", "bun.lockb",     "bun.lock", "pnpm-lock.yaml", "yarn.lock",
};

std::set<std::string> scriptNames(const std::optional<std::string>& json) {
    std::set<std::string> names;
    if (!json) return names;
    // Parsed without exceptions: malformed JSON yields a discarded value, which is not an object,
    // so the result is empty.
    const nlohmann::json root = nlohmann::json::parse(*json, nullptr, /*allow_exceptions=*/false);
    if (!root.is_object()) return names;
    const auto scripts = root.find("scripts");
    if (scripts == root.end() || !scripts->is_object()) return names;
    for (const auto& [name, value] : scripts->items())
        names.insert(name);
    return names;
}

void addUnique(Suggestion suggestion, std::vector<Suggestion>& list) {
    const bool listed =
        std::any_of(list.begin(), list.end(), [&](const Suggestion& s) { return s.args == suggestion.args; });
    if (!listed) list.push_back(std::move(suggestion));
}

std::vector<Suggestion> detect(const Files& files) {
    std::vector<Suggestion> list;
    // Procfile.dev goes first, so its commands keep their source over the same lines in Procfile.
    addProcfileCommands(files, "Procfile.dev", list);
    addProcfileCommands(files, "Procfile", list);
    // Fixed after the Procfiles: the composer, Laravel and package.json rules recommend only when
    // no Procfile command was added.
    const bool nothingRecommended = !anyRecommended(list);

    const bool composerDev = scriptNames(textOf(files, "composer.json")).contains("dev");
    if (composerDev) addUnique({"composer run dev", "composer.json", nothingRecommended}, list);

    if (files.contains("artisan")) {
        // serve is recommended only when neither a Procfile command nor composer's dev script
        // comes before it.
        addUnique({"php artisan serve", "Laravel", nothingRecommended && !composerDev}, list);
        addUnique({"php artisan queue:work", "Laravel", false}, list);
    }

    const std::set<std::string> scripts = scriptNames(textOf(files, "package.json"));
    const std::string prefix = packageManagerPrefix(files);
    bool firstScript = true;
    // Scripts are tried in this order, and only the first one present may be recommended: with
    // "start" and "watch" defined, "npm run start" may be and "npm run watch" is not.
    for (const char* name : {"dev", "start", "serve", "watch"}) {
        if (!scripts.contains(name)) continue;
        addUnique({prefix + name, "package.json", firstScript && nothingRecommended && !composerDev}, list);
        firstScript = false;
    }

    // These rules check the list as it now stands, so an earlier recommendation from any rule
    // holds them back; bin/dev takes the place of bin/rails server.
    if (files.contains("bin/dev"))
        addUnique({"bin/dev", "Rails", !anyRecommended(list)}, list);
    else if (files.contains("bin/rails"))
        addUnique({"bin/rails server", "Rails", !anyRecommended(list)}, list);
    if (files.contains("manage.py"))
        addUnique({"python3 manage.py runserver", "Django", !anyRecommended(list)}, list);
    if (files.contains("go.mod")) addUnique({"go run .", "Go", !anyRecommended(list)}, list);
    if (files.contains("docker-compose.yml") || files.contains("compose.yaml"))
        addUnique({"docker compose up", "Docker Compose", false}, list);
    return list;
}

} // namespace quaymark::ProjectDetector
