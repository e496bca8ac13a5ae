#pragma once

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace quaymark {

// Tells when a tray exists to put an icon in. Qt decides only once per process whether a tray is
// there, so nobody may create a QSystemTrayIcon (or ask isSystemTrayAvailable) before this says
// so: a StatusNotifierWatcher with a registered host on the session bus, or, on X11, an XEmbed
// tray owning the _NET_SYSTEM_TRAY_S0 selection. Watches until one appears, then stays quiet.
class TrayHost : public QObject {
    Q_OBJECT
  public:
    explicit TrayHost(QObject* parent = nullptr);

    // Starts looking for an XEmbed tray; ready() may follow on a later turn of the event loop.
    void start();
    // Watches this bus for a StatusNotifierWatcher; only once the bus is known to answer. Waits
    // for the first look (a round trip, or at most kCheckTimeoutMs), so a tray that is there gets
    // its icon before the app goes on to build and show its window.
    void attachBus(QDBusConnection bus);
    bool isReady() const { return ready_; }

  signals:
    // statusNotifier: the tray is a StatusNotifierWatcher's (else an XEmbed tray's); needsMenu: the
    // watcher is GNOME's, whose tray hides items that have no menu.
    void ready(bool statusNotifier, bool needsMenu);

  private slots:
    void checkWatcher();
    void onHostRegistered();

  private:
    void becomeReady(bool statusNotifier, bool needsMenu);
    bool watcherIsGnomeShell() const;
    static bool xembedTrayOwned();

    QDBusConnection bus_{QString()};
    QPointer<QDBusPendingCallWatcher> check_; // the latest look
    QTimer xembedPoll_;
    bool ready_ = false;
};

} // namespace quaymark
