#pragma once

#include "platform/notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>

#include <deque>
#include <map>

namespace quaymark {

// Notifier over the desktop's org.freedesktop.Notifications service. A category becomes the
// notification's list of actions, and a click on the notification itself is the "default"
// action. The user information never travels over the bus: it stays here, keyed by the id the
// server gave. A signal counts only when it comes from the server that answered that id's Notify
// and names an action we offered. Without a session bus or a server nothing is shown and nothing
// fails; a bus can be attached later. Lives on the Qt main thread.
class DBusNotifier : public QObject, public Notifier {
    Q_OBJECT
  public:
    explicit DBusNotifier(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    ~DBusNotifier() override;

    // Starts using the bus, once it answers; until then nothing is posted.
    void attach(QDBusConnection bus);

    void setCategories(std::vector<Category> categories) override;
    void setResponseHandler(ResponseHandler handler) override;
    void post(const std::string& identifier, Content content) override;
    // Desktop notifications need no permission.
    void requestAuthorization() override {}

    // Text for a body that the server reads as markup: only the five entities are special.
    static QString escapeMarkup(const QString& text);

  private slots:
    void onActionInvoked(const QDBusMessage& message);
    void onActivationToken(const QDBusMessage& message);
    void onNotificationClosed(const QDBusMessage& message);

  private:
    struct Posted {
        QString server; // unique bus name of the server that answered Notify
        QStringList actions;
        nlohmann::json userInfo;
        bool resident = false;   // the server keeps it until we close it
        QString activationToken; // told by the server just before a press
    };

    void send(const Content& content, const QStringList& capabilities);
    void remember(uint id, Posted posted);

    QDBusConnection bus_;
    std::vector<Category> categories_;
    ResponseHandler handler_;
    std::map<uint, Posted> posted_;
    std::deque<uint> order_; // oldest first, so the table stays bounded
};

} // namespace quaymark
