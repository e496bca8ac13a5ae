#pragma once

#include <QDBusVariant>
#include <QObject>
#include <QVariant>

#include <optional>

namespace quaymark {

// The desktop portal's appearance settings (namespace org.freedesktop.appearance), read once with a
// short time-out and followed through its change signal. Absent without a session bus or portal.
class AppearancePortal : public QObject {
    Q_OBJECT
  public:
    static AppearancePortal& instance();

    // 1 = prefer dark, 2 = prefer light, 0 = no preference.
    std::optional<uint> colorScheme() const { return colorScheme_; }
    // 1 = reduced motion, 0 = no preference.
    std::optional<uint> reducedMotion() const { return reducedMotion_; }

  signals:
    void changed();

  private slots:
    void onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

  private:
    AppearancePortal();
    std::optional<uint> colorScheme_;
    std::optional<uint> reducedMotion_;
};

} // namespace quaymark
