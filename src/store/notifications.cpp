#include "discovery/unicode_text.h"
#include "platform/notifier.h"
#include "store/notification_presenter.h"
#include "store/port_store.h"
#include "store/uuid.h"

namespace quaymark {

std::vector<Notifier::Category> PortStore::notificationCategories() {
    using Action = Notifier::Action;
    return {
        {"portConflict",
         {{"killAndRetry", "Kill Holder & Retry", Action::destructive},
          {"show", "Show in Quaymark", Action::foreground}}},
        {"watchedPortStopped", {{"relaunch", "Start Again", Action::none}}},
        {"tunnelReady", {{"openPublicURL", "Open in Browser", Action::none}}},
    };
}

void PortStore::connectNotifications() {
    notificationPresenter = std::make_shared<NotificationPresenter>();
    if (Notifier* notifier = services_.notifier) {
        std::weak_ptr<NotificationPresenter> presenter = notificationPresenter;
        notifier->setResponseHandler([presenter](const std::string& action, const nlohmann::json& userInfo) {
            if (auto p = presenter.lock()) p->didReceive(action, userInfo);
        });
        notifier->setCategories(notificationCategories());
    }
    // A response may arrive on any thread: it only starts work on the main thread, and only
    // while the store still exists.
    std::weak_ptr<PortStore> weak = weak_from_this();
    Executor* executor = &services_.executor;
    notificationPresenter->onAction = [weak, executor](const std::string& action,
                                                       const NotificationPayload& payload) {
        executor->post([weak, action, payload] {
            if (auto store = weak.lock()) store->handleNotificationAction(action, payload);
        });
    };
}

void PortStore::postNotification(std::string title, std::string body, std::optional<std::string> category,
                                 std::optional<NotificationPayload> payload) {
    Notifier* notifier = services_.notifier;
    if (!notifier) return;
    Notifier::Content content;
    // Each is one line, naming processes, folders and commands from outside: all in their display
    // form, so none can pose as another name or break the line.
    content.title = displayText(title);
    content.body = displayText(body);
    content.defaultSound = true;
    content.categoryIdentifier = std::move(category);
    if (payload) content.userInfo = payload->userInfo();
    notifier->post(UUID::random().uuidString(), std::move(content));
}

void PortStore::requestNotificationPermission() {
    if (Notifier* notifier = services_.notifier) notifier->requestAuthorization();
}

} // namespace quaymark
