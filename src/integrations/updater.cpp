/*
 * Holds the process-wide updater and decides from the build's feed URL and public key whether
 * updates are configured. User checks first bring the app forward, then go to whichever controller
 * is installed.
 */
#include "integrations/updater.h"

#include "discovery/unicode_text.h"

#include "update_build_settings.h"

#include <string>

namespace quaymark {

namespace {

// A missing key and a non-string value both give empty text, so either one fails the checks in
// isConfigured.
std::string_view trimmedText(const nlohmann::json& info, const char* key) {
    auto it = info.find(key);
    if (it == info.end() || !it->is_string()) return {};
    return trimmedBlanks(it->get_ref<const std::string&>());
}

bool isSchemeCharacter(char c, bool first) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first) return letter;
    return letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A URL can be made from the text: printable ASCII without the characters a URL never holds
// unescaped, and every "%" starting an escape.
bool isURLText(std::string_view text) {
    // Bytes are checked one by one: control bytes, space, DEL and non-ASCII bytes end the test. A
    // "%" needs two hex digits after it, so "a%2" and "a%zz" fail while "a%2F" passes.
    if (text.empty()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c <= 0x20 || c >= 0x7f) return false;
        if (std::string_view("\"<>\\^`{|}").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
        if (c == '%' && (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2]))) return false;
    }
    return true;
}

// The scheme as written, before the first ":"; empty when the text has none.
std::string_view scheme(std::string_view url) {
    auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    for (size_t i = 0; i < colon; ++i) {
        if (!isSchemeCharacter(url[i], i == 0)) return {};
    }
    return url.substr(0, colon);
}

} // namespace

Updater& Updater::shared() {
    static Updater instance;
    return instance;
}

nlohmann::json Updater::buildInfo() {
    return {{feedURLKey, QUAYMARK_UPDATE_FEED_URL}, {publicKeyKey, QUAYMARK_UPDATE_PUBLIC_KEY}};
}

bool Updater::isConfigured() {
    return isConfigured(buildInfo());
}

bool Updater::isConfigured(const std::optional<nlohmann::json>& info) {
    if (!info || !info->is_object()) return false;
    auto feed = trimmedText(*info, feedURLKey);
    auto key = trimmedText(*info, publicKeyKey);
    if (!isURLText(feed)) return false;
    return scheme(feed) == "https" && !key.empty();
}

void Updater::activate() {
    if (activateApp) activateApp();
}

void Updater::checkForUpdates() {
    activate();
    if (controller) controller->checkForUpdates();
}

void Updater::willHandleShowingUpdate(bool handleShowingUpdate) {
    if (!handleShowingUpdate) return;
    activate();
}

} // namespace quaymark
