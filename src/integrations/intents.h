#pragma once

#include "async/task.h"
#include "discovery/listening_port.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quaymark {

class PortStore;

// What the intents reach of the app. Main thread only.
struct IntentEnvironment {
    // The running store once launching has finished; empty before.
    std::function<std::shared_ptr<PortStore>()> store = [] { return std::shared_ptr<PortStore>(); };
    // Blocking, run off the main thread; the source of the offline scan. Empty: a real scan.
    std::function<std::vector<ListeningPort>()> scanner;
    // Opens the URL in the default browser.
    std::function<void(const std::string& url)> openURL = [](const std::string&) {};
};

// The dev servers: the running store's visible ports after a refresh, else an offline scan.
Task<std::vector<ListeningPort>> currentDevServersForIntents(IntentEnvironment environment);
// Blocking: one scan, keeping the ports the dev-port filter keeps, in scan order.
std::vector<ListeningPort> scanDevServersOffline(const std::function<std::vector<ListeningPort>()>& scanner);

struct ListPortsIntent {
    struct Result {
        std::vector<std::string> lines;
        std::string dialog;
    };
    static Task<Result> perform(IntentEnvironment environment);
};

struct OpenPortIntent {
    static void perform(const IntentEnvironment& environment, int64_t port);
};

struct KillPortIntent {
    // The dialog that answers the request; every path ends with one.
    static Task<std::string> perform(IntentEnvironment environment, int64_t port);
};

} // namespace quaymark
