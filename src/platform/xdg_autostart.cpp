#include "platform/xdg_autostart.h"

#include "os/proc_root.h"
#include "os/unique_fd.h"
#include "os/user_folders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace quaymark {

namespace {

std::string failure(int error, const fs::path& path) {
    return std::string(std::strerror(error)) + " (" + path.string() + ")";
}

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// Writes the whole file or nothing: a temporary file beside it, flushed, renamed over it.
std::optional<std::string> writeAtomically(const fs::path& path, const std::string& contents) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return failure(ec.value(), path.parent_path());
    std::string tmpl = (path.parent_path() / ".quaymark.desktop.XXXXXX").string();
    UniqueFd file(mkstemp(tmpl.data()));
    if (!file) return failure(errno, path.parent_path());
    const int fd = file.get();
    const char* data = contents.data();
    size_t left = contents.size();
    int error = 0;
    while (left > 0 && !error) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
        } else {
            data += n;
            left -= static_cast<size_t>(n);
        }
    }
    if (!error && fchmod(fd, 0644) != 0) error = errno;
    if (!error && fsync(fd) != 0) error = errno;
    if (const int closeError = file.close(); closeError && !error) error = closeError;
    if (!error && std::rename(tmpl.c_str(), path.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(tmpl.c_str());
        return failure(error, path);
    }
    return std::nullopt;
}

} // namespace

XdgAutostart::XdgAutostart(std::optional<std::string> executable) {
    if (executable) {
        executable_ = *executable;
    } else {
        executable_ = ownExecutablePath().value_or("");
    }
}

fs::path XdgAutostart::entryPath() {
    return configHome() / "autostart" / "quaymark.desktop";
}

std::string XdgAutostart::execArgument(const std::string& argument) {
    static const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
    bool quote = argument.empty() || argument.find_first_of(reserved) != std::string::npos;
    std::string exec;
    for (char c : argument) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) exec += '\\';
        exec += c;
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
    return writeAtomically(entryPath(), s.str());
}

std::optional<std::string> XdgAutostart::registerApp() {
    if (executable_.empty()) return std::string("The app's own executable is unknown.");
    return write(false);
}

std::optional<std::string> XdgAutostart::unregisterApp() {
    std::error_code ec;
    if (!fs::exists(entryPath(), ec)) return std::nullopt;
    return write(true);
}

} // namespace quaymark
