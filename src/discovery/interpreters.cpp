#include "discovery/interpreters.h"

#include "discovery/path_text.h"
#include "discovery/text_lines.h"
#include "os/ascii.h"
#include "os/text_parsing.h"

#include <algorithm>
#include <array>

namespace quaymark {

namespace {

// How an interpreter reads its options: those that take the next word as their value, and those
// after which no script file follows (inline code, a module, a program looked up elsewhere).
// Single letters may be joined ("-uB"); a letter that takes a value takes the rest of its word,
// or the next word when it ends the word.
struct OptionRules {
    std::array<std::string_view, 4> names;
    std::string_view valueLetters;
    std::string_view noScriptLetters;
    std::vector<std::string_view> valueWords;    // long options that take the next word
    std::vector<std::string_view> noScriptWords; // long options after which no file runs
    bool plusOptions = false;                    // a shell's "+o name", "+e"
};

const std::vector<OptionRules>& optionRules() {
    static const std::vector<OptionRules> rules = {
        {{"python", "pypy"}, "WX", "cm", {"--check-hash-based-pycs"}, {}},
        {{"node", "nodejs"},
         "rC",
         "ep",
         {"--require",
          "--import",
          "--loader",
          "--experimental-loader",
          "--conditions",
          "--env-file",
          "--env-file-if-exists",
          "--title",
          "--watch-path",
          "--input-type",
          "--inspect-port",
          "--disable-warning",
          "--redirect-warnings",
          "--icu-data-dir",
          "--openssl-config",
          "--diagnostic-dir",
          "--report-dir",
          "--report-directory",
          "--report-filename",
          "--heapsnapshot-signal",
          "--secure-heap",
          "--secure-heap-min",
          "--stack-trace-limit"},
         {"--eval", "--print", "--interactive", "--test", "--run", "--version", "--help"}},
        // -C changes the folder the script is looked for in, -S looks it up on PATH.
        {{"ruby"}, "IrEFK", "eCS", {"--encoding", "--external-encoding", "--internal-encoding"}, {}},
        {{"perl"}, "", "eE", {}, {}},
        // The script of -f is its value; -S serves files, with a router script when one follows.
        {{"php"}, "cdtzS", "raim", {}, {}},
        {{"sh", "bash", "dash", "zsh"}, "oO", "cs", {"--rcfile", "--init-file"}, {}, true},
        {{"ksh", "mksh"}, "oO", "cs", {}, {}, true},
    };
    return rules;
}

const OptionRules* rulesOf(std::string_view program) {
    const std::string name = lastPathComponent(program);
    const std::string_view bare = withoutVersion(name);
    for (const auto& rules : optionRules())
        if (std::find(rules.names.begin(), rules.names.end(), bare) != rules.names.end()) return &rules;
    return nullptr;
}

bool contains(const std::vector<std::string_view>& words, std::string_view word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

} // namespace

std::string_view withoutVersion(std::string_view program) {
    while (!program.empty() && (isAsciiDigit(program.back()) || program.back() == '.'))
        program.remove_suffix(1);
    return program;
}

bool runsScripts(std::string_view program) {
    static constexpr std::array<std::string_view, 17> kInterpreters = {
        "python", "pypy", "perl", "ruby", "php", "node", "nodejs", "bun",    "deno",
        "lua",    "sh",   "bash", "dash", "zsh", "ksh",  "tclsh",  "Rscript"};
    const std::string name = lastPathComponent(program);
    return std::find(kInterpreters.begin(), kInterpreters.end(), withoutVersion(name)) != kInterpreters.end();
}

std::optional<std::string> interpretedScript(const std::vector<std::string>& arguments) {
    const auto at = scriptArgument(arguments);
    return at ? std::optional(arguments[*at]) : std::nullopt;
}

std::optional<size_t> scriptArgument(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return std::nullopt;
    const OptionRules* rules = rulesOf(arguments.front());
    if (!rules) return std::nullopt;
    const bool php = rules->names.front() == "php";
    bool takesValue = false;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view word = arguments[i];
        if (takesValue) {
            takesValue = false;
            continue;
        }
        if (word == "--") return i + 1 < arguments.size() ? std::optional(i + 1) : std::nullopt;
        if (word == "-") return std::nullopt; // standard input
        if (word.starts_with("--")) {
            const std::string_view name = word.substr(0, word.find('='));
            if (contains(rules->noScriptWords, name)) return std::nullopt;
            takesValue = name.size() == word.size() && contains(rules->valueWords, name);
            continue;
        }
        const bool option =
            word.size() > 1 && (word.starts_with('-') || (rules->plusOptions && word.starts_with('+')));
        if (!option) return i;
        for (size_t at = 1; at < word.size(); ++at) {
            const char letter = word[at];
            if (php && letter == 'f') // its value is the script, in the next word (-ffile is rare)
                return at + 1 == word.size() && i + 1 < arguments.size() ? std::optional(i + 1)
                                                                         : std::nullopt;
            if (rules->noScriptLetters.find(letter) != std::string_view::npos) return std::nullopt;
            if (rules->valueLetters.find(letter) != std::string_view::npos) {
                takesValue = at + 1 == word.size(); // else the rest of the word is its value
                break;
            }
        }
    }
    return std::nullopt;
}

std::vector<std::string> scriptLineWords(std::string_view line) {
    std::vector<std::string> words;
    const std::string_view text = trimmedWhitespace(line);
    const size_t end = text.find_first_of(" \t");
    if (text.empty()) return words;
    words.emplace_back(text.substr(0, end));
    if (end != std::string_view::npos) {
        const std::string_view rest = trimmedWhitespace(text.substr(end));
        if (!rest.empty()) words.emplace_back(rest);
    }
    return words;
}

} // namespace quaymark
