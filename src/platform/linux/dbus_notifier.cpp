#include "platform/linux/dbus_notifier.h"

#include "platform/linux/activation_token.h"
#include "platform/linux/bus_names.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>
#include <chrono>
#include <utility>

namespace quaymark {

namespace {

const QString kService = bus::notifications::service;
const QString kPath = QString(bus::notifications::path);
const QString kInterface = bus::notifications::interface;
constexpr std::chrono::milliseconds kCallTimeout{5000};
// Servers that never send NotificationClosed must not make the table grow without end.
constexpr size_t kMaxRemembered = 256;
// Notify's expire_timeout: -1 leaves it to the server, 0 never expires.
constexpr int kServerDefault = -1;
constexpr int kNeverExpires = 0;

QDBusMessage call(const QString& method) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

} // namespace

DBusNotifier::DBusNotifier(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(QString()) {
    attach(std::move(bus));
}

void DBusNotifier::attach(QDBusConnection bus) {
    if (bus_.isConnected() || !bus.isConnected()) return;
    bus_ = std::move(bus);
    // Any sender is heard here; each signal is then checked against the server that gave the id.
    bus_.connect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                 SLOT(onActionInvoked(QDBusMessage)));
    bus_.connect(QString(), kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                 SLOT(onNotificationClosed(QDBusMessage)));
    bus_.connect(QString(), kPath, kInterface, QStringLiteral("ActivationToken"), this,
                 SLOT(onActivationToken(QDBusMessage)));
}

DBusNotifier::~DBusNotifier() = default;

void DBusNotifier::setCategories(std::vector<Category> categories) {
    categories_ = std::move(categories);
}

void DBusNotifier::setResponseHandler(ResponseHandler handler) {
    handler_ = std::move(handler);
}

QString DBusNotifier::escapeMarkup(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        case '\'':
            out += QStringLiteral("&apos;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

void DBusNotifier::post(const std::string&, Content content) {
    if (!bus_.isConnected()) return;
    // Whether the body is read as markup decides how it is sent, so ask the server that will
    // show it; notifications are rare enough for the extra round trip.
    auto* watcher = new QDBusPendingCallWatcher(
        bus_.asyncCall(call(QStringLiteral("GetCapabilities")), static_cast<int>(kCallTimeout.count())),
        this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, content = std::move(content)](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                QDBusPendingReply<QStringList> reply = *w;
                if (reply.isError()) return; // no server: nothing is shown
                send(content, reply.value());
            });
}

void DBusNotifier::send(const Content& content, const QStringList& capabilities) {
    const bool bodyMarkup = capabilities.contains(QStringLiteral("body-markup"));
    QStringList actions;
    if (content.categoryIdentifier) {
        for (const auto& category : categories_) {
            if (category.identifier != *content.categoryIdentifier) continue;
            for (const auto& action : category.actions)
                actions << QString::fromStdString(action.identifier) << QString::fromStdString(action.title);
        }
    }
    // Buttons wait for the user: such a notification never expires, and a server that keeps
    // notifications keeps this one until it is answered (then it is taken back, below).
    const bool buttons = !actions.isEmpty();
    const bool resident = buttons && capabilities.contains(QStringLiteral("persistence"));
    actions << QString::fromLatin1(defaultActionIdentifier) << QStringLiteral("Open Quaymark");

    QVariantMap hints;
    if (content.defaultSound)
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    if (resident) hints.insert(QStringLiteral("resident"), true);

    const QString body = QString::fromStdString(content.body);
    QDBusMessage message = call(QStringLiteral("Notify"));
    message << QStringLiteral("Quaymark") << uint(0) << QString() << QString::fromStdString(content.title)
            << (bodyMarkup ? escapeMarkup(body) : body) << actions << hints
            << (buttons ? kNeverExpires : kServerDefault);

    QStringList keys;
    for (int i = 0; i < actions.size(); i += 2)
        keys << actions[i];
    Posted posted{QString(), keys, content.userInfo, resident, QString()};
    auto* watcher =
        new QDBusPendingCallWatcher(bus_.asyncCall(message, static_cast<int>(kCallTimeout.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, posted](QDBusPendingCallWatcher* w) mutable {
                w->deleteLater();
                QDBusPendingReply<uint> reply = *w;
                if (reply.isError()) return;
                posted.server = reply.reply().service();
                remember(reply.value(), std::move(posted));
            });
}

void DBusNotifier::remember(uint id, Posted posted) {
    if (posted.server.isEmpty()) return;
    if (posted_.count(id) == 0) order_.push_back(id);
    posted_[id] = std::move(posted);
    while (order_.size() > kMaxRemembered) {
        posted_.erase(order_.front());
        order_.pop_front();
    }
}

void DBusNotifier::onActionInvoked(const QDBusMessage& message) {
    const auto args = message.arguments();
    if (message.signature() != QStringLiteral("us") || args.size() != 2) return;
    const uint id = args[0].toUInt();
    const QString key = args[1].toString();
    auto it = posted_.find(id);
    if (it == posted_.end() || it->second.server != message.service() || !it->second.actions.contains(key))
        return;
    // Copy first: the handler may post, and posting may drop old entries.
    nlohmann::json userInfo = it->second.userInfo;
    // A resident notification stays after its button is pressed unless taken back.
    if (it->second.resident)
        bus_.asyncCall(call(QStringLiteral("CloseNotification")) << id,
                       static_cast<int>(kCallTimeout.count()));
    // The server's token for this press lets the window the answer opens come forward, even from
    // another workspace; a server that sends none leaves the desktop to decide.
    useActivationToken(std::exchange(it->second.activationToken, QString())); // good for one use
    if (handler_) handler_(key.toStdString(), userInfo);
}

void DBusNotifier::onActivationToken(const QDBusMessage& message) {
    const auto args = message.arguments();
    if (message.signature() != QStringLiteral("us") || args.size() != 2) return;
    auto it = posted_.find(args[0].toUInt());
    if (it == posted_.end() || it->second.server != message.service()) return;
    it->second.activationToken = args[1].toString();
}

void DBusNotifier::onNotificationClosed(const QDBusMessage& message) {
    const auto args = message.arguments();
    if (message.signature() != QStringLiteral("uu") || args.size() != 2) return;
    auto it = posted_.find(args[0].toUInt());
    if (it == posted_.end() || it->second.server != message.service()) return;
    posted_.erase(it);
    std::erase(order_, args[0].toUInt());
}

} // namespace quaymark
