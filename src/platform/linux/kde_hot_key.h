#pragma once

#include "platform/hot_key_back_end.h"

#include <QObject>
#include <QStringList>

namespace quaymark {

// The hot key through KDE's global-shortcut service (org.kde.kglobalaccel) on the session bus.
class KdeHotKey final : public QObject, public HotKeyBackEnd {
    Q_OBJECT
  public:
    // The service gave the key to someone else (it answers with another key than the one asked).
    static constexpr int taken = 1;
    // The service did not answer.
    static constexpr int noAnswer = 2;
    // The key has no Qt equivalent.
    static constexpr int noSuchKey = -1;

    // Nothing when the service is not on the session bus.
    static std::unique_ptr<KdeHotKey> create();

    int install(std::function<void()> pressed) override;
    int registerShortcut(const HotKeyCombination& shortcut) override;
    void unregisterShortcut() override;

  private slots:
    void shortcutPressed(const QString& component, const QString& action, qlonglong timestamp);

  private:
    KdeHotKey() = default;
    // Gives the action these keys; the keys the service answers with, or nothing without an answer.
    std::optional<QList<int>> setKeys(const QList<int>& keys);

    QStringList actionId_;
    std::function<void()> pressed_;
};

} // namespace quaymark
