#include "discovery/job_environment.h"

#include "discovery/process_arguments.h"
#include "os/ascii.h"
#include "os/text_parsing.h"

#include <algorithm>
#include <array>

namespace quaymark {

namespace {

bool hasControlCharacter(std::string_view value) {
    return std::any_of(value.begin(), value.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

// Whether `name` is one of the words of `names`, separated by spaces.
bool isOneOf(std::string_view name, std::string_view names) {
    const auto words = splitDroppingEmpty(names, ' ');
    return std::find(words.begin(), words.end(), name) != words.end();
}

} // namespace

bool isChannelVariable(std::string_view name) {
    return isOneOf(name,
                   "NODE_CHANNEL_FD NODE_CHANNEL_SERIALIZATION_MODE NODE_UNIQUE_ID WATCH_REPORT_DEPENDENCIES "
                   "WERKZEUG_RUN_MAIN WERKZEUG_SERVER_FD RUN_MAIN LISTEN_FDS LISTEN_PID LISTEN_FDNAMES");
}

bool isSessionVariable(std::string_view name) {
    // The shell's own, the terminal's, and the tokens a desktop or service manager hands the one
    // process it starts.
    static constexpr std::array<std::string_view, 8> kTerminals = {
        "TERM_", "KONSOLE_", "KITTY_", "ALACRITTY_", "WEZTERM_", "GNOME_TERMINAL_", "ITERM_", "TERMINATOR_"};
    return isOneOf(name,
                   "_ PWD OLDPWD SHLVL PS1 COLUMNS LINES TERM COLORTERM WINDOWID TMUX TMUX_PANE STY SSH_TTY "
                   "GPG_TTY VTE_VERSION WT_SESSION DESKTOP_STARTUP_ID XDG_ACTIVATION_TOKEN INVOCATION_ID "
                   "JOURNAL_STREAM SYSTEMD_EXEC_PID MANAGERPID") ||
           std::any_of(kTerminals.begin(), kTerminals.end(),
                       [&](std::string_view prefix) { return name.starts_with(prefix); });
}

bool namesSecret(std::string_view name) {
    const std::string lower = asciiLowercased(name);
    static constexpr std::array<std::string_view, 5> kWords = {"token", "secret", "key", "password",
                                                               "passwd"};
    return std::any_of(kWords.begin(), kWords.end(),
                       [&](std::string_view word) { return lower.find(word) != std::string::npos; });
}

std::vector<std::string> jobVariables(const Environment& job, const Environment& login) {
    std::vector<std::string> words;
    for (const auto& [name, value] : job) {
        if (!ProcessArguments::isVariableName(name) || isChannelVariable(name) || isSessionVariable(name) ||
            namesSecret(name) || hasControlCharacter(value))
            continue;
        if (const auto found = login.find(name); found != login.end() && found->second == value) continue;
        words.push_back(name + "=" + ProcessArguments::shellQuoted({value}));
    }
    return words;
}

} // namespace quaymark
