/*
 * Binds the toggle-panel action through KDE's kglobalaccel over the session bus, using blocking
 * calls capped at five seconds. create only checks that the service is registered. install must
 * run before registering a key: it registers the action, looks up the app's component and
 * subscribes to that component's globalShortcutPressed signal. registerShortcut sets the action's
 * key through setShortcut and compares the key the service hands back with the one asked for.
 * unregisterShortcut sets an empty key list.
 */
#include "platform/linux/kde_hot_key.h"

#include "platform/key_table.h"
#include "platform/linux/bus_names.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>

namespace quaymark {

namespace {

const QString service = QString(bus::kglobalaccel::service);
const QString path = QString(bus::kglobalaccel::path);
const QString interface = QString(bus::kglobalaccel::interface);
const QString componentInterface = QString(bus::kglobalaccel::component);
const QString componentName = QString(bus::appName);
const QString actionName = QStringLiteral("toggle-panel");
// The keys are set now, not loaded from the service's own saved choice.
constexpr uint setPresent = 2;
// ORed with setPresent into the flags argument of setShortcut.
constexpr uint noAutoloading = 4;
constexpr int timeoutMs = 5000;

QDBusMessage call(const QString& method, const QVariantList& arguments) {
    auto message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, timeoutMs);
}

} // namespace

std::unique_ptr<KdeHotKey> KdeHotKey::create() {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(service).value()) return nullptr;
    return std::unique_ptr<KdeHotKey>(new KdeHotKey);
}

int KdeHotKey::install(std::function<void()> pressed) {
    pressed_ = std::move(pressed);
    // QList<int> must be known to QtDBus before setKeys can send and read key lists.
    qDBusRegisterMetaType<QList<int>>();
    // Kept in actionId_ because every later setShortcut must name the same action.
    actionId_ = {componentName, actionName, QStringLiteral("Quaymark"), QStringLiteral("Open Quaymark")};
    auto registered = call(QStringLiteral("doRegister"), {actionId_});
    if (registered.type() == QDBusMessage::ErrorMessage) return noAnswer;
    QDBusReply<QDBusObjectPath> component = call(QStringLiteral("getComponent"), {componentName});
    if (!component.isValid()) return noAnswer;
    // Presses come from the service itself only.
    bool connected = QDBusConnection::sessionBus().connect(
        service, component.value().path(), componentInterface, QStringLiteral("globalShortcutPressed"), this,
        SLOT(shortcutPressed(QString, QString, qlonglong)));
    return connected ? 0 : noAnswer;
}

std::optional<QList<int>> KdeHotKey::setKeys(const QList<int>& keys) {
    QDBusReply<QList<int>> reply = call(QStringLiteral("setShortcut"),
                                        {actionId_, QVariant::fromValue(keys), setPresent | noAutoloading});
    if (!reply.isValid()) return std::nullopt;
    return reply.value();
}

int KdeHotKey::registerShortcut(const HotKeyCombination& shortcut) {
    auto key = qtKeyForKeyCode(shortcut.keyCode);
    if (!key) return noSuchKey;
    // The Qt key code and the Qt modifier bits are ORed into one int, the form the service takes
    // and returns.
    const int combination = *key | static_cast<int>(qtModifiersFromCarbon(shortcut.carbonModifiers));
    auto answer = setKeys({combination});
    if (!answer) return noAnswer;
    // The service answers with the keys it actually gave, so an empty list or a different first
    // key means the combination went elsewhere.
    if (answer->isEmpty() || answer->front() != combination) return taken;
    return 0;
}

void KdeHotKey::unregisterShortcut() {
    setKeys({});
}

void KdeHotKey::shortcutPressed(const QString& component, const QString& action, qlonglong) {
    // The subscription is on this app's component path, but component and action are still checked
    // before the callback runs.
    if (component == componentName && action == actionName && pressed_) pressed_();
}

} // namespace quaymark
