#pragma once

#include "integrations/global_hot_key.h"

#include <QDBusObjectPath>
#include <QEventLoop>
#include <QObject>
#include <QVariantMap>

#include <optional>

namespace quaymark {

// The hot key through the desktop portal's GlobalShortcuts, where the desktop's portal back end
// implements it. Each registration is a session of its own; dropping it closes the session.
class PortalHotKey final : public QObject, public GlobalHotKey::BackEnd {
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
    // Waits for the portal's answer, which may wait for the user.
    int registerShortcut(const GlobalHotKey::Shortcut& shortcut) override;
    void unregisterShortcut() override;

    // The trigger in the shortcuts specification's form ("CTRL+ALT+p"); nothing for a key
    // outside the table.
    static std::optional<QString> trigger(const GlobalHotKey::Shortcut& shortcut);

  private slots:
    void activated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                   const QVariantMap& options);
    void requestAnswered(uint response, const QVariantMap& results);

  private:
    PortalHotKey() = default;
    // Calls a method that answers through a Request object; the response code and results, or
    // nothing without an answer in time.
    std::optional<std::pair<uint, QVariantMap>> request(const QString& method, QVariantList arguments,
                                                        int optionsIndex);

    std::function<void()> pressed_;
    QString session_;
    std::optional<std::pair<uint, QVariantMap>> answer_;
    QEventLoop* waiting_ = nullptr;
    int nextToken_ = 0;
};

} // namespace quaymark
