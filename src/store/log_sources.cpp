#include "discovery/process_arguments.h"
#include "discovery/process_runner.h"
#include "platform/desktop.h"
#include "store/port_store.h"

#include <filesystem>
#include <sys/stat.h>

namespace quaymark {

namespace {

constexpr const char* kLaravelLog = "storage/logs/laravel.log";

// Any item at the path, following symbolic links.
bool itemExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::filesystem::path folder(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

std::optional<LogSource> PortStore::logSource(const ListeningPort& port) {
    if (const auto name = port.containerName()) {
        if (const auto docker = dockerExecutable()) return LogSource::docker(*docker, *name);
    }
    if (const auto log = capturedLog(port)) return LogSource::file(*log);
    if (const auto laravel = laravelLog(port)) return LogSource::file(*laravel);
    return std::nullopt;
}

std::optional<std::string> PortStore::capturedLog(const ListeningPort& port) {
    // By the run's own output, not by its command line: a run started from a saved line (its
    // variables, its job's runner, its script) listens under another, and a log of the listener's
    // line may be an older run's.
    const auto log = ProcessArguments::runLog(port.pid);
    if (!log || !itemExists(log->string())) return std::nullopt;
    return log->string();
}

std::optional<std::string> PortStore::laravelLog(const ListeningPort& port) {
    if (!port.cwd) return std::nullopt;
    const auto cwd = folder(*port.cwd);
    // The project folder itself, then its parent (a server started in public/ or web/).
    for (const auto& base : {cwd, cwd.parent_path()}) {
        const std::string candidate = (base / kLaravelLog).string();
        if (isRegularFile(candidate)) return candidate;
    }
    return std::nullopt;
}

bool PortStore::isRegularFile(const std::string& path) {
    // The item itself: a final symbolic link is not followed.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void PortStore::openInConsole(const std::string& path) {
    assertMainThread();
    if (!isRegularFile(path) || !services_.desktop) return;
    services_.desktop->openFile(path);
}

} // namespace quaymark
