#pragma once

#include "platform/opener_desktop.h"

#include <QDBusConnection>
#include <QObject>

namespace quaymark {

// The desktop with its file manager: revealing selects the item in the file manager through
// org.freedesktop.FileManager1 (served by the common file managers, started on demand by the
// bus), and falls back to opening the folder that holds it when no one serves that or the call
// fails. Without a session bus, the fallback alone. Lives on the Qt main thread.
class FileManagerDesktop : public QObject, public OpenerDesktop {
  public:
    explicit FileManagerDesktop(Background background = {}, QObject* parent = nullptr);

    // Starts using the bus, once it answers.
    void attach(QDBusConnection bus);

    void revealFile(const std::string& path) override;

  private:
    QDBusConnection bus_{QString()};
};

} // namespace quaymark
