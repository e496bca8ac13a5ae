#pragma once

#include "async/manual_executor.h"
#include "platform/json_file_defaults.h"
#include "store/port_store.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace quaymark::test {

// One copy of the app's store on a settings file of its own making (JsonFileDefaults), with the
// test's steps run on its main thread, which takes up what the file's other writers write
// between them.
struct StoreCopy {
    ManualExecutor executor;
    JsonFileDefaults defaults;
    std::shared_ptr<std::vector<ListeningPort>> found = std::make_shared<std::vector<ListeningPort>>();
    std::shared_ptr<PortStore> store;

    explicit StoreCopy(const std::filesystem::path& file) : defaults(file) {
        PortStore::Services services(executor, executor.clock(), defaults);
        services.scanner = [found = found] { return *found; };
        services.startScanLoop = false;
        store = PortStore::create(std::move(services));
    }
    ~StoreCopy() { executor.runReady(); }

    void scan(std::vector<ListeningPort> ports) {
        *found = std::move(ports);
        spawn(executor, store->refresh());
        executor.settle();
    }
    // Runs the main thread until the store shows what is asked, for tens of seconds at most.
    bool until(const std::function<bool(const PortStore&)>& shown) {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
             std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
            executor.runReady();
            if (shown(*store)) return true;
        }
        return false;
    }
};

} // namespace quaymark::test
