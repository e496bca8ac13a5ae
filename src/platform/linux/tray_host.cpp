/*
 * Decides when a tray exists and emits ready() at most once. There are two sources. On xcb, a
 * timer polls ownership of _NET_SYSTEM_TRAY_S0 every kXembedPollMs, and one extra check runs on
 * the next turn of the event loop. On the session bus, an asynchronous Get reads the watcher's
 * IsStatusNotifierHostRegistered property. That Get runs again when the watcher service registers,
 * when it signals a registered host, or after a look that timed out. Whichever succeeds first
 * calls becomeReady, which stops the poll, and every later check returns early on ready_.
 */
#include "platform/linux/tray_host.h"

#include "platform/linux/bus_names.h"
#include "platform/linux/x11_selection.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QFile>
#include <QGuiApplication>

namespace quaymark {

namespace {
const QString kWatcher = bus::status_notifier::watcher;
const QString kWatcherPath = bus::status_notifier::watcherPath;
constexpr int kXembedPollMs = 2000;
// A watcher that takes longer to say whether a host is there is not waited for; it is asked
// again after kRecheckMs.
constexpr int kCheckTimeoutMs = 500;
constexpr int kRecheckMs = 2000;
} // namespace

TrayHost::TrayHost(QObject* parent) : QObject(parent) {}

void TrayHost::attachBus(QDBusConnection bus) {
    // A second bus, a disconnected one, or a call after ready() is ignored, so the service watcher
    // and signal connection below are set up at most once.
    if (ready_ || bus_.isConnected() || !bus.isConnected()) return;
    bus_ = std::move(bus);
    auto* watcher = new QDBusServiceWatcher(kWatcher, bus_, QDBusServiceWatcher::WatchForRegistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, &TrayHost::checkWatcher);
    bus_.connect(kWatcher, kWatcherPath, kWatcher, QStringLiteral("StatusNotifierHostRegistered"), this,
                 SLOT(onHostRegistered()));
    checkWatcher();
    // check_ is a QPointer, so it is null if the reply already arrived and its watcher was
    // deleted; otherwise this blocks until the reply or the kCheckTimeoutMs limit.
    if (check_) check_->waitForFinished();
}

void TrayHost::start() {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        connect(&xembedPoll_, &QTimer::timeout, this, [this] {
            if (!ready_ && xembedTrayOwned()) becomeReady(false, false);
        });
        xembedPoll_.start(kXembedPollMs);
        QTimer::singleShot(0, this, [this] {
            if (!ready_ && xembedTrayOwned()) becomeReady(false, false);
        });
    }
}

void TrayHost::checkWatcher() {
    if (ready_ || !bus_.isConnected()) return;
    QDBusMessage get = QDBusMessage::createMethodCall(kWatcher, kWatcherPath, bus::properties, "Get");
    get << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
    check_ = new QDBusPendingCallWatcher(bus_.asyncCall(get, kCheckTimeoutMs), this);
    connect(check_, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        QDBusPendingReply<QDBusVariant> reply = *w;
        // Only a true property value counts; needsMenu then comes from the name of the process
        // that owns the watcher's bus name.
        if (!reply.isError() && reply.value().variant().toBool()) becomeReady(true, watcherIsGnomeShell());
        const auto error = reply.isError() ? reply.error().type() : QDBusError::NoError;
        // Other errors, such as no watcher on the bus, are not retried here; the service watcher
        // calls checkWatcher again once one registers.
        if (error == QDBusError::NoReply || error == QDBusError::Timeout)
            QTimer::singleShot(kRecheckMs, this, &TrayHost::checkWatcher);
    });
}

void TrayHost::onHostRegistered() {
    checkWatcher();
}

void TrayHost::becomeReady(bool statusNotifier, bool needsMenu) {
    if (ready_) return;
    ready_ = true;
    xembedPoll_.stop();
    emit ready(statusNotifier, needsMenu);
}

bool TrayHost::watcherIsGnomeShell() const {
    auto pid = bus_.interface()->servicePid(kWatcher);
    if (!pid.isValid()) return false;
    // Reads the watcher owner's process name from procfs; any failure to get the pid or open the
    // file counts as not GNOME.
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid.value()));
    if (!comm.open(QIODevice::ReadOnly)) return false;
    return comm.readAll().trimmed() == "gnome-shell";
}

bool TrayHost::xembedTrayOwned() {
    return x11SelectionOwned("_NET_SYSTEM_TRAY_S0");
}

} // namespace quaymark
