/*
 * Manages the login item as a desktop entry in the user's autostart folder. `registerApp` writes
 * it with the quoted executable and Hidden=false. `unregisterApp` rewrites an existing file with
 * Hidden=true instead of deleting it. `status` reads the file back each time.
 */
#include "platform/xdg_autostart.h"

#include "os/proc_root.h"
#include "os/user_folders.h"
#include "platform/atomic_file.h"

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace quaymark {

namespace {

// Strips spaces, tabs and carriage returns at both ends; a line of only those becomes empty.
std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

} // namespace

XdgAutostart::XdgAutostart(std::optional<std::string> executable) {
    if (executable) {
        executable_ = *executable;
    } else {
        // An unknown path is left empty, and `registerApp` then refuses to write.
        executable_ = ownExecutablePath().value_or("");
    }
}

fs::path XdgAutostart::entryPath() {
    return configHome() / "autostart" / "quaymark.desktop";
}

// Two layers of escaping: first the Exec quoting, then the escaping of the key's value. For
// example, `a b\c` has a space, so it is quoted as `"a b\\c"`, and the second pass doubles each
// backslash again.
std::string XdgAutostart::execArgument(const std::string& argument) {
    static const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
    // An empty argument is quoted so that it stays an argument, as `""`.
    bool quote = argument.empty() || argument.find_first_of(reserved) != std::string::npos;
    std::string exec;
    for (char c : argument) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) exec += '\\';
        exec += c;
        // A percent sign is doubled even without quoting, so that it is never read as a field
        // code.
        if (c == '%') exec += '%';
    }
    if (quote) exec = '"' + exec + '"';
    // The key's value is itself an escaped string.
    std::string value;
    for (char c : exec) {
        switch (c) {
        case '\\':
            value += "\\\\";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\t':
            value += "\\t";
            break;
        case '\r':
            value += "\\r";
            break;
        default:
            value += c;
        }
    }
    return value;
}

// Only keys inside the [Desktop Entry] group count. A missing file, or a file without that group,
// reads as not registered.
LoginItems::Status XdgAutostart::status() {
    std::ifstream in(entryPath());
    if (!in) return Status::notRegistered;
    std::string line;
    bool inEntry = false;
    bool sawEntry = false;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            // The header must match exactly after trimming; keys under any other group are
            // skipped.
            inEntry = line == "[Desktop Entry]";
            sawEntry = sawEntry || inEntry;
            continue;
        }
        if (!inEntry) continue;
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = trim(line.substr(0, eq));
        std::string value = trim(line.substr(eq + 1));
        if ((key == "Hidden" && value == "true") || (key == "X-GNOME-Autostart-enabled" && value == "false"))
            return Status::notRegistered;
    }
    return sawEntry ? Status::enabled : Status::notRegistered;
}

std::optional<std::string> XdgAutostart::write(bool hidden) {
    std::ostringstream s;
    s << "[Desktop Entry]\n"
      << "Type=Application\n"
      << "Name=Quaymark\n"
      << "Exec=" << execArgument(executable_) << "\n"
      << "Terminal=false\n"
      << "Hidden=" << (hidden ? "true" : "false") << "\n";
    // Whole or not at all, and the user's alone, as every file of ours.
    return writeFileAtomically(entryPath(), s.str(), fs::perms::owner_read | fs::perms::owner_write);
}

std::optional<std::string> XdgAutostart::registerApp() {
    if (executable_.empty()) return std::string("The app's own executable is unknown.");
    return write(false);
}

std::optional<std::string> XdgAutostart::unregisterApp() {
    std::error_code ec;
    // When the existence check fails with an error, the file counts as absent and nothing is
    // written.
    if (!fs::exists(entryPath(), ec)) return std::nullopt;
    return write(true);
}

} // namespace quaymark
