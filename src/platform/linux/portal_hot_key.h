#pragma once

#include "platform/hot_key_back_end.h"

#include <QDBusObjectPath>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace quaymark {

// The hot key through the desktop portal's GlobalShortcuts, where the desktop's portal back end
// implements it. Each registration is a session of its own; dropping it closes the session. The
// portal answers a registration later (the desktop may ask the user first), never while the app
// waits for it.
class PortalHotKey final : public QObject, public HotKeyBackEnd {
    Q_OBJECT
  public:
    // The portal answered with another trigger than the one asked for, or with none.
    static constexpr int taken = 3;
    // The portal did not answer in time.
    static constexpr int noAnswer = 4;
    static constexpr int noSuchKey = -1;

    // Nothing when no portal on the session bus offers GlobalShortcuts.
    static std::unique_ptr<PortalHotKey> create();
    ~PortalHotKey() override;

    int install(std::function<void()> pressed) override;
    // `waiting`, or at once a status when the key has no trigger; the portal's answer comes through
    // answered().
    int registerShortcut(const HotKeyCombination& shortcut) override;
    void unregisterShortcut() override;

    // The trigger in the shortcuts specification's form ("CTRL+ALT+p"); nothing for a key
    // outside the table.
    static std::optional<QString> trigger(const HotKeyCombination& shortcut);

  private slots:
    void activated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                   const QVariantMap& options);
    void requestAnswered(uint response, const QVariantMap& results);

  private:
    using Answer = std::optional<std::pair<uint, QVariantMap>>;

    PortalHotKey() = default;
    // Calls a method that answers through a Request object; `done` gets the response code and
    // results, or nothing without an answer in time. One request at a time.
    void request(const QString& method, QVariantList arguments, int optionsIndex,
                 std::function<void(Answer)> done);
    void finishRequest(Answer answer);
    void bound(Answer answer);
    // Reports a registration's status on a later turn, unless another one began meanwhile.
    void report(int status);

    std::function<void()> pressed_;
    QString session_;
    QString requestPath_; // the request waiting for its response
    std::function<void(Answer)> requestDone_;
    QPointer<QObject> requestGuard_; // its time-out and its call, gone with it
    uint64_t registration_ = 0;      // grows with each registration and unregistering
    int nextToken_ = 0;
};

} // namespace quaymark
