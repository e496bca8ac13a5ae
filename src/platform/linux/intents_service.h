#pragma once

#include <QDBusContext>
#include <QObject>
#include <QStringList>

#include <memory>

namespace quaymark {

class Executor;
struct IntentEnvironment;

// The intents as methods of org.quaymark.Quaymark.Intents on the app's object. A call is answered
// when its intent has finished, so the bus waits while the store works; a port outside 1-65535 is
// refused with an error.
class IntentsService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.quaymark.Quaymark.Intents")
  public:
    static constexpr const char* interfaceName = "org.quaymark.Quaymark.Intents";

    IntentsService(Executor& executor, IntentEnvironment environment, QObject* parent = nullptr);
    ~IntentsService() override;

    // Serves the interface on the object path of the bus's connection; false when that failed.
    bool registerOn(const QString& objectPath);

  public slots:
    QStringList ListDevPorts(QString& dialog);
    QString FreePort(uint port);
    void OpenPort(uint port);

  private:
    bool refusePort(uint port);

    Executor& executor_;
    std::unique_ptr<IntentEnvironment> environment_;
};

} // namespace quaymark
