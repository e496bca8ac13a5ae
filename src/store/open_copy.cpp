#include "platform/clipboard.h"
#include "platform/desktop.h"
#include "platform/login_items.h"
#include "store/port_store.h"

#include <filesystem>

namespace quaymark {

namespace {

std::string localURL(const ListeningPort& port) {
    return "http://localhost:" + std::to_string(port.port);
}

// The path as a standardised file URL would have it: no "." or ".." parts, no trailing slash.
std::string standardised(const std::string& path) {
    std::string normal = std::filesystem::path(path).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

} // namespace

bool PortStore::isWeb(const ListeningPort& port) const {
    const auto& all = health.get();
    auto it = all.find(port.id());
    if (it == all.end()) return factsOf(port).devServer;
    switch (it->second.kind()) {
    case Health::Kind::responding:
    case Health::Kind::serverError:
        return true;
    case Health::Kind::unknown:
        return false;
    case Health::Kind::noResponse:
        break;
    }
    return factsOf(port).devServer;
}

void PortStore::openInBrowser(const ListeningPort& port) {
    assertMainThread();
    if (isWeb(port) && services_.desktop) services_.desktop->openURL(localURL(port));
}

void PortStore::activateHostApp(const ListeningPort& port) {
    assertMainThread();
    if (!port.hostApp || !services_.desktop) return;
    const std::string bundle = standardised(*port.hostApp);
    for (const auto& app : services_.desktop->runningApplications()) {
        if (app.bundlePath && standardised(*app.bundlePath) == bundle) {
            services_.desktop->activate(app);
            return;
        }
    }
    error = std::filesystem::path(bundle).stem().string() + " isn't running anymore.";
}

void PortStore::copyURL(const ListeningPort& port) {
    assertMainThread();
    if (!services_.clipboard) return;
    services_.clipboard->setText(isWeb(port) ? localURL(port) : "localhost:" + std::to_string(port.port));
}

void PortStore::setLaunchAtLogin(bool enabled) {
    assertMainThread();
    LoginItems* items = services_.loginItems;
    if (!items) return;
    auto failure = enabled ? items->registerApp() : items->unregisterApp();
    if (failure)
        error = "Couldn't change launch at login: " + *failure;
    else
        error = std::nullopt;
    if (items->status() == LoginItems::Status::requiresApproval) items->openApprovalSettings();
    launchAtLogin = items->status() == LoginItems::Status::enabled;
}

} // namespace quaymark
