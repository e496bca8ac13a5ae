#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quaymark::ProjectDetector {

// A start command found in a project folder.
struct Suggestion {
    std::string args;   // the command line, as the user sees and edits it
    std::string source; // a file name ("Procfile.dev", "package.json", ...) or a framework name
    bool recommended = false;

    const std::string& id() const { return args; }
    bool operator==(const Suggestion&) const = default;
};

// File name (relative to the folder) to text: present for every regular file of that name, the
// text empty when it is too large, not UTF-8 or unreadable.
using Files = std::map<std::string, std::string>;

// The files read from a project folder, in order.
extern const std::vector<std::string> probedFiles;

// The start commands of the project in `folder`, in rule order. Never throws.
std::vector<Suggestion> suggestions(const std::filesystem::path& folder);

// The rules over the files already read.
std::vector<Suggestion> detect(const Files& files);

// The names in the "scripts" object of a JSON text; empty for anything else.
std::set<std::string> scriptNames(const std::optional<std::string>& json);

// Appends the suggestion unless one with the same args is already listed.
void addUnique(Suggestion suggestion, std::vector<Suggestion>& list);

} // namespace quaymark::ProjectDetector

template <> struct std::hash<quaymark::ProjectDetector::Suggestion> {
    size_t operator()(const quaymark::ProjectDetector::Suggestion& s) const noexcept {
        const size_t h = std::hash<std::string>{}(s.args) * 31 + std::hash<std::string>{}(s.source);
        return h * 2 + (s.recommended ? 1 : 0);
    }
};
