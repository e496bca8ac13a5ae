#include "integrations/intent_texts.h"

namespace quaymark::IntentTexts {

const IntentDescription& listPorts() {
    static const IntentDescription d{
        "List Dev Ports", "", {"List ports in ", "Show dev ports in "}, "List Dev Ports", "list.bullet"};
    return d;
}

const IntentDescription& openPort() {
    static const IntentDescription d{
        "Open Port in Browser", "Open localhost:${port}", {"Open a port with "}, "Open Port", "safari"};
    return d;
}

const IntentDescription& killPort() {
    static const IntentDescription d{
        "Free a Port", "Free port ${port}", {"Free a port with "}, "Free a Port", "xmark.octagon"};
    return d;
}

std::vector<IntentDescription> shortcuts() {
    return {listPorts(), killPort(), openPort()};
}

std::string listLine(int64_t port, const std::string& serverName) {
    return std::to_string(port) + " \u00b7 " + serverName;
}

std::string noServers() {
    return "No dev servers are running.";
}

std::string notReady() {
    return "Quaymark isn't ready yet \u2014 try again in a moment.";
}

std::string nothingListening(int64_t port) {
    return "Nothing is listening on port " + std::to_string(port) + ".";
}

std::string stopped(const std::string& serverName, int64_t port) {
    return "Stopped " + serverName + " on port " + std::to_string(port) + ".";
}

std::string stillInUse(int64_t port) {
    return "Port " + std::to_string(port) + " is still in use.";
}

std::string openURL(int64_t port) {
    return "http://localhost:" + std::to_string(port);
}

} // namespace quaymark::IntentTexts
