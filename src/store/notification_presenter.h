#pragma once

#include "store/notification_payload.h"
#include "store/port_store.h"

#include <functional>
#include <string>

namespace quaymark {

// Receives the user's responses to the store's notifications and hands them on, decoded.
class PortStore::NotificationPresenter {
  public:
    // Action identifier and payload; absent until the store installs it, so a response that
    // arrives before then is dropped.
    std::function<void(const std::string& actionIdentifier, const NotificationPayload& payload)> onAction;

    void didReceive(const std::string& actionIdentifier, const nlohmann::json& userInfo) const {
        if (onAction) onAction(actionIdentifier, NotificationPayload(userInfo));
    }
};

} // namespace quaymark
