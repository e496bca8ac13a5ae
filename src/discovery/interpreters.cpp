#include "discovery/interpreters.h"

#include "discovery/path_text.h"
#include "discovery/text_lines.h"
#include "os/ascii.h"
#include "os/text_parsing.h"

#include <algorithm>
#include <array>

namespace quaymark {

namespace {

// How an interpreter reads its options: those that take a value, and those after which no script
// file follows (inline code, a module, a program looked up elsewhere). Single letters may be
// joined ("-uB"): a letter that takes a value takes the rest of its word, or the next word when
// it ends the word; one whose value can only be joined takes the rest of its word, even none.
struct OptionRules {
    std::array<std::string_view, 4> names;
    std::string_view valueLetters;
    std::string_view joinedLetters;
    std::string_view noScriptLetters;
    std::vector<std::string_view> valueWords;    // long options that take the next word
    std::vector<std::string_view> noScriptWords; // long options after which no file runs
    bool plusOptions = false;                    // a shell's "+o name", "+e"
    std::string_view folderLetter;               // changes the folder the script is found in
};

const std::vector<OptionRules>& optionRules() {
    static const std::vector<OptionRules> rules = {
        {{"python", "pypy"}, "WX", "", "cm", {"--check-hash-based-pycs"}, {}, false, ""},
        // Node's own options that take a value; V8's (--stack-trace-limit) take it only joined.
        {{"node", "nodejs"},
         "rC",
         "",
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
          "--debug-port",
          "--inspect-publish-uid",
          "--disable-warning",
          "--disable-proto",
          "--dns-result-order",
          "--experimental-default-type",
          "--experimental-policy",
          "--policy-integrity",
          "--experimental-sea-config",
          "--build-snapshot-config",
          "--snapshot-blob",
          "--redirect-warnings",
          "--icu-data-dir",
          "--openssl-config",
          "--diagnostic-dir",
          "--cpu-prof-dir",
          "--cpu-prof-interval",
          "--cpu-prof-name",
          "--heap-prof-dir",
          "--heap-prof-interval",
          "--heap-prof-name",
          "--heapsnapshot-near-heap-limit",
          "--heapsnapshot-signal",
          "--max-http-header-size",
          "--network-family-autoselection-attempt-timeout",
          "--report-dir",
          "--report-directory",
          "--report-filename",
          "--report-signal",
          "--secure-heap",
          "--secure-heap-min",
          "--allow-fs-read",
          "--allow-fs-write",
          "--test-concurrency",
          "--test-name-pattern",
          "--test-reporter",
          "--test-reporter-destination",
          "--test-shard",
          "--test-timeout",
          "--tls-cipher-list",
          "--tls-keylog",
          "--trace-event-categories",
          "--trace-event-file-pattern",
          "--trace-require-module",
          "--unhandled-rejections",
          "--use-largepages",
          "--v8-pool-size"},
         {"--eval", "--print", "--interactive", "--test", "--run", "--version", "--help"},
         false,
         ""},
        // -C (or -X) changes the folder the script is looked for in; -S looks it up on PATH.
        {{"ruby"},
         "IrE",
         "FKWTxi0",
         "eS",
         {"--encoding", "--external-encoding", "--internal-encoding", "--enable", "--disable", "--dump"},
         {},
         false,
         "CX"},
        // -l and -0 take only digits, which nothing else is.
        {{"perl"}, "I", "MmxiCdDFV", "eES", {}, {}, false, ""},
        // The script of -f is its value; -S serves files, with a router script when one follows.
        {{"php"},
         "cdtzSBE",
         "",
         "raimRF",
         {"--php-ini", "--define", "--docroot", "--zend-extension", "--server", "--process-begin",
          "--process-end"},
         {"--run", "--process-code", "--process-file", "--interactive", "--info", "--modules", "--version",
          "--help"},
         false,
         ""},
        {{"sh", "bash", "dash", "zsh"}, "oO", "", "cs", {"--rcfile", "--init-file"}, {}, true, ""},
        {{"ksh", "mksh"}, "oO", "", "cs", {}, {}, true, ""},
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

// Where the options end: the script's index, and the folder an option changed to.
struct OptionsRead {
    std::optional<size_t> script;
    std::string folder;
};

OptionsRead readOptions(const std::vector<std::string>& arguments) {
    OptionsRead read;
    if (arguments.empty()) return read;
    const OptionRules* rules = rulesOf(arguments.front());
    if (!rules) return read;
    const bool php = rules->names.front() == "php";
    const auto scriptAt = [&](size_t i) {
        if (i < arguments.size()) read.script = i;
        return read;
    };
    enum class Next { option, value, folder } next = Next::option;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view word = arguments[i];
        if (next != Next::option) {
            if (next == Next::folder) read.folder = word;
            next = Next::option;
            continue;
        }
        if (word == "--") return scriptAt(i + 1);
        if (word == "-") return read; // standard input
        if (word.starts_with("--")) {
            const size_t equals = word.find('=');
            const std::string_view name = word.substr(0, equals);
            if (php && name == "--file") return equals == std::string_view::npos ? scriptAt(i + 1) : read;
            if (contains(rules->noScriptWords, name)) return read;
            if (equals == std::string_view::npos && contains(rules->valueWords, name)) next = Next::value;
            continue;
        }
        const bool option =
            word.size() > 1 && (word.starts_with('-') || (rules->plusOptions && word.starts_with('+')));
        if (!option) return scriptAt(i);
        for (size_t at = 1; at < word.size(); ++at) {
            const char letter = word[at];
            const bool last = at + 1 == word.size();
            if (php && letter == 'f') // its value is the script, in the next word (-ffile is rare)
                return last ? scriptAt(i + 1) : read;
            if (rules->noScriptLetters.find(letter) != std::string_view::npos) return read;
            if (rules->folderLetter.find(letter) != std::string_view::npos) {
                if (last)
                    next = Next::folder;
                else
                    read.folder = word.substr(at + 1);
                break;
            }
            if (rules->valueLetters.find(letter) != std::string_view::npos) {
                if (last) next = Next::value; // else the rest of the word is its value
                break;
            }
            if (rules->joinedLetters.find(letter) != std::string_view::npos) break;
        }
    }
    return read;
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

bool isShell(std::string_view program) {
    static constexpr std::array<std::string_view, 7> kShells = {"sh",  "bash", "dash", "zsh",
                                                                "ksh", "mksh", "fish"};
    const std::string name = lastPathComponent(program);
    return std::find(kShells.begin(), kShells.end(), name) != kShells.end();
}

std::optional<std::string> interpretedScript(const std::vector<std::string>& arguments) {
    const auto at = scriptArgument(arguments);
    return at ? std::optional(arguments[*at]) : std::nullopt;
}

std::optional<size_t> scriptArgument(const std::vector<std::string>& arguments) {
    return readOptions(arguments).script;
}

std::string scriptFolderOption(const std::vector<std::string>& arguments) {
    return readOptions(arguments).folder;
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
