#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quaymark {

// How one intent is offered to the desktop: its title, the summary of its parameter, the phrases
// that run it, and the short title and symbol of its ready-made shortcut.
struct IntentDescription {
    std::string title;
    // Empty when the intent takes no parameter; "${port}" stands for the port.
    std::string parameterSummary;
    std::vector<std::string> phrases; // the application's name follows each
    std::string shortTitle;
    std::string systemImage;
};

// Every text the intents show, in one place.
namespace IntentTexts {

constexpr const char* applicationName = "Quaymark";
constexpr const char* portParameterTitle = "Port";
constexpr int64_t minimumPort = 1;
constexpr int64_t maximumPort = 65535;

const IntentDescription& listPorts();
const IntentDescription& openPort();
const IntentDescription& killPort();
// In the order the shortcuts are offered: list, free, open.
std::vector<IntentDescription> shortcuts();

std::string listLine(int64_t port, const std::string& serverName);
std::string noServers();
std::string notReady();
std::string nothingListening(int64_t port);
std::string stopped(const std::string& serverName, int64_t port);
std::string stillInUse(int64_t port);
std::string openURL(int64_t port);

} // namespace IntentTexts

} // namespace quaymark
