#pragma once

#include "store/notification_payload.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quaymark {

// What the user's response to one of the store's notifications asks for, decided from the
// action identifier and the payload alone. An action whose payload lacks a field it needs is
// `none`, and so is every identifier the store does not know (dismissing included).
struct NotificationAction {
    enum class Kind { none, killAndRetry, relaunch, openURL, showWindow };

    Kind kind = Kind::none;
    int64_t port = 0;
    std::string args;
    std::string cwd;
    std::string url;

    static NotificationAction forResponse(std::string_view identifier, const NotificationPayload& payload);

    bool operator==(const NotificationAction&) const = default;
};

// A URL the browser may be handed: an absolute URL with the scheme "https" exactly, a host, and
// nothing but URL characters (valid percent escapes, no spaces or controls).
bool isOpenableHttpsURL(std::string_view text);

} // namespace quaymark
