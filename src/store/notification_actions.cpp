#include "platform/desktop.h"
#include "store/notification_action.h"
#include "store/port_store.h"

namespace quaymark {

void PortStore::handleNotificationAction(const std::string& identifier, const NotificationPayload& payload) {
    assertMainThread();
    NotificationAction action = NotificationAction::forResponse(identifier, payload);
    switch (action.kind) {
    case NotificationAction::Kind::none:
        return;
    case NotificationAction::Kind::killAndRetry:
        start(killAndRetry(action.port, action.args, action.cwd));
        return;
    case NotificationAction::Kind::relaunch:
        start(relaunch(action.args, action.cwd));
        return;
    case NotificationAction::Kind::openURL:
        if (services_.desktop) services_.desktop->openURL(action.url);
        return;
    case NotificationAction::Kind::showWindow:
        if (openWindow) openWindow();
        return;
    }
}

} // namespace quaymark
