#include "platform/opener_desktop.h"
#include "os/proc_root.h"

#include "os/ascii.h"
#include "platform/detached_start.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace quaymark {

namespace {

std::string absolutePath(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

} // namespace

OpenerDesktop::OpenerDesktop(Background background, BundleOf bundleOf)
    : background_(std::move(background)), bundleOf_(std::move(bundleOf)) {
    if (!background_) background_ = [](std::function<void()> job) { std::thread(std::move(job)).detach(); };
}

bool OpenerDesktop::hasScheme(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    if (!isAsciiLetter(url[0])) return false;
    return std::all_of(url.begin(), url.begin() + static_cast<long>(colon),
                       [](char c) { return isAsciiAlphanumeric(c) || c == '+' || c == '-' || c == '.'; });
}

void OpenerDesktop::openURL(const std::string& url) {
    if (hasScheme(url)) runOpener(url);
}

void OpenerDesktop::openFile(const std::string& path) {
    if (!path.empty()) runOpener(absolutePath(path));
}

void OpenerDesktop::revealFile(const std::string& path) {
    if (path.empty()) return;
    // No standard way to select a file in every file manager: open the folder that holds it.
    runOpener(fs::path(absolutePath(path)).parent_path().string());
}

void OpenerDesktop::runOpener(std::string argument) {
    background_([argument = std::move(argument)] { startOpener(argument); });
}

std::vector<Desktop::RunningApplication> OpenerDesktop::runningApplications() {
    std::vector<RunningApplication> apps;
    for (const int32_t pid : procPids()) {
        RunningApplication app;
        app.pid = pid;
        const auto exe = bundleOf_ ? readProcLink(pid, "exe") : std::nullopt;
        if (exe) app.bundlePath = bundleOf_(*exe);
        apps.push_back(std::move(app));
    }
    std::sort(apps.begin(), apps.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
    return apps;
}

void OpenerDesktop::activate(const RunningApplication&) {}

} // namespace quaymark
