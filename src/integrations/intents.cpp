#include "integrations/intents.h"

#include "async/background.h"
#include "discovery/port_scanner.h"
#include "discovery/report_name.h"
#include "discovery/unicode_text.h"
#include "integrations/intent_texts.h"
#include "store/port_store.h"

#include <algorithm>

namespace quaymark {

Task<std::vector<ListeningPort>> currentDevServersForIntents(IntentEnvironment environment) {
    if (auto store = environment.store()) {
        co_await store->refresh();
        co_return store->visiblePorts();
    }
    auto scanner = environment.scanner;
    auto scanning = background([scanner] { return scanDevServersOffline(scanner); });
    auto ports = co_await scanning;
    co_return ports;
}

std::vector<ListeningPort> scanDevServersOffline(const std::function<std::vector<ListeningPort>()>& scanner) {
    std::vector<ListeningPort> kept;
    for (auto& port : scanner ? scanner() : PortScanner::scan())
        if (port.isRelevant()) kept.push_back(std::move(port));
    return kept;
}

Task<ListPortsIntent::Result> ListPortsIntent::perform(IntentEnvironment environment) {
    auto ports = co_await currentDevServersForIntents(std::move(environment));
    Result result;
    for (const auto& port : ports)
        result.lines.push_back(IntentTexts::listLine(port.port, displayText(reportName(port))));
    for (const auto& line : result.lines)
        result.dialog += (result.dialog.empty() ? "" : "\n") + line;
    if (result.lines.empty()) result.dialog = IntentTexts::noServers();
    co_return result;
}

void OpenPortIntent::perform(const IntentEnvironment& environment, int64_t port) {
    environment.openURL(IntentTexts::openURL(port));
}

Task<std::string> KillPortIntent::perform(IntentEnvironment environment, int64_t port) {
    auto store = environment.store();
    if (!store) co_return IntentTexts::notReady();
    co_await store->refresh();
    const auto& all = store->ports.get();
    const auto found = std::find_if(all.begin(), all.end(), [port](const auto& p) { return p.port == port; });
    if (found == all.end()) co_return IntentTexts::nothingListening(port);
    const ListeningPort target = *found;
    co_await store->stop(target);
    const auto& after = store->ports.get();
    if (std::any_of(after.begin(), after.end(), [port](const auto& p) { return p.port == port; }))
        co_return displayText(store->error.get().value_or(IntentTexts::stillInUse(port)));
    co_return IntentTexts::stopped(displayText(reportName(target)), port);
}

} // namespace quaymark
