#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariant>

#include <optional>

namespace quaymark {

// The desktop portal's appearance settings (namespace org.freedesktop.appearance), read once with a
// short time-out and followed through its change signal. Nothing is asked of the bus until the app
// attaches one that is known to answer.
class AppearancePortal : public QObject {
    Q_OBJECT
  public:
    // Reads the settings from the bus and follows them; once a process.
    static AppearancePortal& attach(QDBusConnection bus);
    // The attached portal, or none yet.
    static AppearancePortal* current();

    // 1 = prefer dark, 2 = prefer light, 0 = no preference.
    std::optional<uint> colorScheme() const { return colorScheme_; }
    // 1 = reduced motion, 0 = no preference.
    std::optional<uint> reducedMotion() const { return reducedMotion_; }

  signals:
    void changed();

  public slots:
    // Takes the whole message: the bus delivers only to public slots whose types it can match.
    void onSettingChanged(const QDBusMessage& message);

  private:
    explicit AppearancePortal(QDBusConnection bus);
    std::optional<uint> colorScheme_;
    std::optional<uint> reducedMotion_;
};

} // namespace quaymark
