#include "app/app_delegate.h"

#include "discovery/port_scanner.h"

#include <QCoreApplication>

namespace quaymark {

AppDelegate::AppDelegate(Environment environment) : environment_(environment) {}

AppDelegate::~AppDelegate() = default;

std::weak_ptr<AppDelegate>& AppDelegate::sharedReference() {
    static std::weak_ptr<AppDelegate> reference;
    return reference;
}

std::shared_ptr<AppDelegate> AppDelegate::shared() {
    return sharedReference().lock();
}

std::shared_ptr<PortStore> AppDelegate::store() {
    if (store_) return store_;
    PortStore::Services services(environment_.executor, environment_.clock, environment_.defaults);
    services.scanner = PortScanner::scan;
    services.scanProblem = PortScanner::scanProblem;
    services.loginItems = environment_.loginItems;
    services.notifier = environment_.notifier;
    services.clipboard = environment_.clipboard;
    services.desktop = environment_.desktop;
    store_ = PortStore::create(std::move(services));

    // Every quit, by signal or otherwise, passes here before the event loop ends.
    std::weak_ptr<PortStore> weak = store_;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [weak] {
        if (auto store = weak.lock()) store->applicationWillTerminate();
    });
    return store_;
}

void AppDelegate::finishLaunching() {
    sharedReference() = weak_from_this();
    store();
}

} // namespace quaymark
