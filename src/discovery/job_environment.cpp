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

bool holdsCredential(std::string_view value) {
    // scheme "://" user ":" password "@", anywhere in the value (a list of URLs too).
    for (size_t at = value.find("://"); at != std::string_view::npos; at = value.find("://", at + 3)) {
        const std::string_view rest = value.substr(at + 3);
        const size_t end = rest.find_first_of("/?#@ \t,;");
        if (end != std::string_view::npos && rest[end] == '@' &&
            rest.substr(0, end).find(':') != std::string_view::npos)
            return true;
    }
    return false;
}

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
                   "JOURNAL_STREAM SYSTEMD_EXEC_PID MANAGERPID HOME USER LOGNAME SHELL MAIL DISPLAY "
                   "WAYLAND_DISPLAY XAUTHORITY DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS") ||
           name.starts_with("XDG_") ||
           std::any_of(kTerminals.begin(), kTerminals.end(),
                       [&](std::string_view prefix) { return name.starts_with(prefix); });
}

bool namesSecret(std::string_view name) {
    const std::string lower = asciiLowercased(name);
    static constexpr std::array<std::string_view, 8> kWords = {"token", "secret", "key",        "pass",
                                                               "pwd",   "auth",   "credential", "private"};
    return std::any_of(kWords.begin(), kWords.end(),
                       [&](std::string_view word) { return lower.find(word) != std::string::npos; });
}

std::vector<std::string> jobVariables(const Environment& job, const Environment& login) {
    std::vector<std::string> words;
    for (const auto& [name, value] : job) {
        if (!ProcessArguments::isVariableName(name) || isChannelVariable(name) || isSessionVariable(name) ||
            namesSecret(name) || holdsCredential(value) || hasControlCharacter(value))
            continue;
        if (const auto found = login.find(name); found != login.end() && found->second == value) continue;
        words.push_back(name + "=" + ProcessArguments::shellQuoted({value}));
    }
    return words;
}

} // namespace quaymark
