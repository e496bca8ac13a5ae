#include "store/notification_action.h"

#include "os/ascii.h"
#include "platform/notifier.h"

namespace quaymark {

NotificationAction NotificationAction::forResponse(std::string_view identifier,
                                                   const NotificationPayload& payload) {
    NotificationAction action;
    if (identifier == "killAndRetry") {
        if (!payload.port || !payload.args || !payload.cwd) return action;
        action.kind = Kind::killAndRetry;
        action.port = *payload.port;
        action.args = *payload.args;
        action.cwd = *payload.cwd;
    } else if (identifier == "relaunch") {
        if (!payload.args || !payload.cwd) return action;
        action.kind = Kind::relaunch;
        action.args = *payload.args;
        action.cwd = *payload.cwd;
    } else if (identifier == "openPublicURL") {
        if (!payload.url || !isOpenableHttpsURL(*payload.url)) return action;
        action.kind = Kind::openURL;
        action.url = *payload.url;
    } else if (identifier == "show" || identifier == Notifier::defaultActionIdentifier) {
        action.kind = Kind::showWindow;
    }
    return action;
}

bool isOpenableHttpsURL(std::string_view text) {
    constexpr std::string_view prefix = "https://";
    if (!text.starts_with(prefix)) return false;
    const std::string_view rest = text.substr(prefix.size());
    // The host (after any user information) must not be empty.
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    const size_t at = authority.rfind('@');
    const std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    if (host.empty() || host.front() == ':') return false;

    constexpr std::string_view kAllowed = "-._~:/?#[]@!$&'()*+,;=";
    for (size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (isAsciiAlphanumeric(c) || kAllowed.find(c) != std::string_view::npos) continue;
        if (c == '%' && i + 2 < rest.size() && isAsciiHexDigit(rest[i + 1]) && isAsciiHexDigit(rest[i + 2])) {
            i += 2;
            continue;
        }
        return false;
    }
    return true;
}

} // namespace quaymark
