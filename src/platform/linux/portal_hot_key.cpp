/*
 * Binds the toggle-panel key through the desktop portal's GlobalShortcuts interface. create probes
 * the interface's version property, and install connects the Activated signal. registerShortcut
 * turns the key into a trigger string, then chains two asynchronous requests: CreateSession, then
 * BindShortcuts. Each request is answered by a Response signal on its own Request object path.
 * request, requestAnswered and finishRequest share requestPath_, requestDone_ and requestGuard_,
 * so only one request can be open. registration_ grows with every register and unregister, letting
 * answers that belong to an abandoned registration be dropped, and results reach the caller
 * through report on a later event-loop turn.
 */
#include "platform/linux/portal_hot_key.h"

#include "platform/key_table.h"
#include "platform/linux/bus_names.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QTimer>

#include <utility>

namespace quaymark {

namespace {

const QString service = QString(bus::portal::service);
const QString path = QString(bus::portal::path);
const QString interface = QString(bus::portal::globalShortcuts);
const QString shortcutId = QStringLiteral("toggle-panel");
constexpr int callTimeoutMs = 5000;
// Binding may wait for the user to confirm in a dialog of the desktop's.
constexpr int answerTimeoutMs = 60000;

// One entry of the portal's shortcut list, marshalled as a structure of an id and its property
// map.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};
using PortalShortcuts = QList<PortalShortcut>;

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

} // namespace quaymark

// Lets QVariant hold a PortalShortcut so install can register it with QtDBus.
Q_DECLARE_METATYPE(quaymark::PortalShortcut)

namespace quaymark {

std::unique_ptr<PortalHotKey> PortalHotKey::create() {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return nullptr;
    // A portal without a GlobalShortcuts back end has no such interface, so no version.
    auto get = QDBusMessage::createMethodCall(service, path, bus::properties, QStringLiteral("Get"));
    get.setArguments({interface, QStringLiteral("version")});
    QDBusReply<QVariant> version = bus.call(get, QDBus::Block, callTimeoutMs);
    // An invalid reply, an error or no answer within five seconds, means no usable GlobalShortcuts
    // portal.
    if (!version.isValid()) return nullptr;
    return std::unique_ptr<PortalHotKey>(new PortalHotKey);
}

PortalHotKey::~PortalHotKey() {
    unregisterShortcut();
}

std::optional<QString> PortalHotKey::trigger(const HotKeyCombination& shortcut) {
    auto keysym = keysymForKeyCode(shortcut.keyCode);
    if (!keysym || *keysym == 0) return std::nullopt;
    QString key;
    switch (*keysym) {
    case ' ':
        key = QStringLiteral("space");
        break;
    case 0xff09:
        key = QStringLiteral("Tab");
        break;
    case 0xff0d:
        key = QStringLiteral("Return");
        break;
    default:
        // Any other keysym is taken as the character with that code, only from 0x21 to 0x7e; e.g.
        // keysym 0x70 becomes "p".
        if (*keysym >= 0x21 && *keysym < 0x7f) {
            key = QChar(char16_t(*keysym));
        } else {
            return std::nullopt;
        }
    }
    QString text;
    // Carbon names map as command to CTRL, option to ALT and control to LOGO; e.g. command and
    // shift with key p gives "CTRL+SHIFT+p".
    if (shortcut.carbonModifiers & carbon_modifiers::command) text += QStringLiteral("CTRL+");
    if (shortcut.carbonModifiers & carbon_modifiers::option) text += QStringLiteral("ALT+");
    if (shortcut.carbonModifiers & carbon_modifiers::shift) text += QStringLiteral("SHIFT+");
    if (shortcut.carbonModifiers & carbon_modifiers::control) text += QStringLiteral("LOGO+");
    return text + key;
}

int PortalHotKey::install(std::function<void()> pressed) {
    pressed_ = std::move(pressed);
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcuts>();
    // The signal's slot is matched by type name, which Qt knows only once the type is registered.
    qRegisterMetaType<QDBusObjectPath>();
    // Presses come from the portal itself only.
    bool connected = QDBusConnection::sessionBus().connect(
        service, path, interface, QStringLiteral("Activated"), this,
        SLOT(activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    return connected ? 0 : noAnswer;
}

void PortalHotKey::requestAnswered(uint response, const QVariantMap& results) {
    // A Response arriving when no request is waiting finds requestDone_ empty and is ignored.
    if (requestDone_) finishRequest(std::make_pair(response, results));
}

void PortalHotKey::request(const QString& method, QVariantList arguments, int optionsIndex,
                           std::function<void(Answer)> done) {
    auto bus = QDBusConnection::sessionBus();
    // The answer comes on a Request object whose path follows from our name and a token of ours;
    // listen there before asking, so no answer is missed.
    const QString token = QStringLiteral("quaymark%1").arg(++nextToken_);
    // The unique name, e.g. ":1.42", loses its leading character and has dots turned into
    // underscores, giving "1_42" for the request path.
    QString sender = bus.baseService().mid(1).replace('.', '_');
    requestPath_ = QString(bus::portal::requestPath).arg(sender, token);
    // Connected before the call goes out, because the portal may emit Response before the reply
    // carrying the handle arrives.
    bus.connect(service, requestPath_, bus::portal::request, QStringLiteral("Response"), this,
                SLOT(requestAnswered(uint, QVariantMap)));
    requestDone_ = std::move(done);
    // The token goes into the options map at optionsIndex, so the portal's Request object gets the
    // path computed above.
    auto options = arguments[optionsIndex].toMap();
    options.insert(QStringLiteral("handle_token"), token);
    arguments[optionsIndex] = options;

    auto call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    // The guard owns the watcher and the time-out timer, so deleting it cancels both. Comparing it
    // with requestGuard_ makes callbacks of an already finished request do nothing.
    auto* guard = new QObject(this);
    requestGuard_ = guard;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, callTimeoutMs), guard);
    connect(watcher, &QDBusPendingCallWatcher::finished, guard, [this, guard](QDBusPendingCallWatcher* call) {
        // A successful call only returns the request handle, and the answer still waits for
        // Response, so only an error finishes the request here.
        if (call->isError() && guard == requestGuard_) finishRequest(std::nullopt);
    });
    // Binding may wait for the user to confirm in a dialog of the desktop's.
    QTimer::singleShot(answerTimeoutMs, guard, [this, guard] {
        if (guard == requestGuard_) finishRequest(std::nullopt);
    });
}

void PortalHotKey::finishRequest(Answer answer) {
    QDBusConnection::sessionBus().disconnect(service, requestPath_, bus::portal::request,
                                             QStringLiteral("Response"), this,
                                             SLOT(requestAnswered(uint, QVariantMap)));
    // Later: its call may be what is reporting right now.
    if (QObject* guard = std::exchange(requestGuard_, nullptr)) guard->deleteLater();
    // requestDone_ is emptied before it is called, so a callback that starts the next request
    // (CreateSession's starts BindShortcuts) can store a new one without it being wiped.
    auto done = std::exchange(requestDone_, nullptr);
    if (done) done(std::move(answer));
}

int PortalHotKey::registerShortcut(const HotKeyCombination& shortcut) {
    auto preferred = trigger(shortcut);
    if (!preferred) return noSuchKey;
    // Closes any earlier session and bumps registration_ before the snapshot below, so only
    // callbacks of this registration pass their check.
    unregisterShortcut();
    const uint64_t registration = registration_;

    QVariantMap sessionOptions{{QStringLiteral("session_handle_token"), QStringLiteral("quaymark")}};
    request(QStringLiteral("CreateSession"), {sessionOptions}, 0,
            [this, registration, preferred](Answer created) {
                if (registration != registration_) return;
                if (!created) return report(noAnswer);
                // A non-zero portal response code becomes the reported status itself.
                if (created->first != 0) return report(static_cast<int>(created->first));
                // Kept both for closing the session later and for matching Activated signals to
                // it.
                session_ = created->second.value(QStringLiteral("session_handle")).toString();
                if (session_.isEmpty()) return report(noAnswer);
                PortalShortcuts shortcuts{{shortcutId,
                                           {{QStringLiteral("description"), QStringLiteral("Open Quaymark")},
                                            {QStringLiteral("preferred_trigger"), *preferred}}}};
                // The arguments are the session, the shortcuts, an empty parent window and the
                // options; index 3 is the options map that receives the handle token.
                request(QStringLiteral("BindShortcuts"),
                        {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(shortcuts),
                         QString(), QVariantMap()},
                        3, [this, registration](Answer answer) {
                            if (registration == registration_) bound(std::move(answer));
                        });
            });
    return HotKeyBackEnd::waiting;
}

void PortalHotKey::bound(Answer answer) {
    int status = 0;
    if (!answer) {
        status = noAnswer;
    } else if (answer->first != 0) {
        status = static_cast<int>(answer->first);
    } else {
        // The portal says which of our shortcuts it bound; ours missing means someone else has it.
        PortalShortcuts given;
        // The shortcuts result arrives as an undemarshalled QDBusArgument, read with the
        // operator>> above.
        answer->second.value(QStringLiteral("shortcuts")).value<QDBusArgument>() >> given;
        bool ours = false;
        for (const auto& s : given)
            ours = ours || s.id == shortcutId;
        if (!ours) status = taken;
    }
    // A failed bind closes its session, so no session stays open.
    if (status != 0) unregisterShortcut();
    report(status);
}

void PortalHotKey::report(int status) {
    const uint64_t registration = registration_;
    // A zero-delay timer defers the answer out of the current call stack. A registration begun
    // meanwhile changes registration_, and then this answer is dropped.
    QTimer::singleShot(0, this, [this, registration, status] {
        if (registration == registration_ && answered) answered(status);
    });
}

void PortalHotKey::unregisterShortcut() {
    ++registration_; // whatever is still on its way answers nobody
    if (requestGuard_) {
        // The pending callback is dropped first, so a cancelled request reports nothing.
        requestDone_ = nullptr;
        finishRequest(std::nullopt);
    }
    if (session_.isEmpty()) return;
    auto close =
        QDBusMessage::createMethodCall(service, session_, bus::portal::session, QStringLiteral("Close"));
    // Blocks for up to five seconds; the result is not checked, and session_ is cleared
    // regardless.
    QDBusConnection::sessionBus().call(close, QDBus::Block, callTimeoutMs);
    session_.clear();
}

void PortalHotKey::activated(const QDBusObjectPath& session, const QString& id, qulonglong,
                             const QVariantMap&) {
    // Only presses in the current session with our shortcut id reach the callback.
    if (session.path() == session_ && id == shortcutId && pressed_) pressed_();
}

} // namespace quaymark
