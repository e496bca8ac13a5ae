#include "platform/linux/tray_host.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QFile>
#include <QGuiApplication>

#include <xcb/xcb.h>

namespace quaymark {

namespace {
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
constexpr int kXembedPollMs = 2000;
} // namespace

TrayHost::TrayHost(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {}

void TrayHost::start() {
    if (bus_.isConnected()) {
        auto* watcher =
            new QDBusServiceWatcher(kWatcher, bus_, QDBusServiceWatcher::WatchForRegistration, this);
        connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, &TrayHost::checkWatcher);
        bus_.connect(kWatcher, kWatcherPath, kWatcher, QStringLiteral("StatusNotifierHostRegistered"), this,
                     SLOT(onHostRegistered()));
        checkWatcher();
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        connect(&xembedPoll_, &QTimer::timeout, this, [this] {
            if (!ready_ && xembedTrayOwned()) becomeReady(false);
        });
        xembedPoll_.start(kXembedPollMs);
        QTimer::singleShot(0, this, [this] {
            if (!ready_ && xembedTrayOwned()) becomeReady(false);
        });
    }
}

void TrayHost::checkWatcher() {
    if (ready_) return;
    QDBusMessage get =
        QDBusMessage::createMethodCall(kWatcher, kWatcherPath, "org.freedesktop.DBus.Properties", "Get");
    get << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
    auto* call = new QDBusPendingCallWatcher(bus_.asyncCall(get), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        QDBusPendingReply<QDBusVariant> reply = *w;
        if (!reply.isError() && reply.value().variant().toBool()) becomeReady(watcherIsGnomeShell());
    });
}

void TrayHost::onHostRegistered() {
    checkWatcher();
}

void TrayHost::becomeReady(bool needsMenu) {
    if (ready_) return;
    ready_ = true;
    xembedPoll_.stop();
    emit ready(needsMenu);
}

bool TrayHost::watcherIsGnomeShell() const {
    auto pid = bus_.interface()->servicePid(kWatcher);
    if (!pid.isValid()) return false;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid.value()));
    if (!comm.open(QIODevice::ReadOnly)) return false;
    return comm.readAll().trimmed() == "gnome-shell";
}

bool TrayHost::xembedTrayOwned() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return false;
    xcb_connection_t* c = x11->connection();
    static const char kName[] = "_NET_SYSTEM_TRAY_S0";
    auto atomCookie = xcb_intern_atom(c, 0, sizeof(kName) - 1, kName);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, atomCookie, nullptr);
    if (!atom) return false;
    auto ownerCookie = xcb_get_selection_owner(c, atom->atom);
    free(atom);
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(c, ownerCookie, nullptr);
    if (!owner) return false;
    bool owned = owner->owner != XCB_NONE;
    free(owner);
    return owned;
}

} // namespace quaymark
