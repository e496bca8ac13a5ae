#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QStringList>

#include <memory>

namespace quaymark {

class Executor;
struct IntentEnvironment;

// The intents as methods of org.quaymark.Quaymark.Intents on the object that `parent` is
// registered as. A call is answered when its intent has finished, so the bus waits while the
// store works; a port outside 1-65535 is refused with an error.
class IntentsService : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.quaymark.Quaymark.Intents")
  public:
    IntentsService(Executor& executor, IntentEnvironment environment, QObject* parent);
    ~IntentsService() override;

  public slots:
    QStringList ListDevPorts(const QDBusMessage& message, QString& dialog);
    QString FreePort(uint port, const QDBusMessage& message);
    void OpenPort(uint port, const QDBusMessage& message);

  private:
    bool refusePort(uint port, const QDBusMessage& message);

    Executor& executor_;
    std::unique_ptr<IntentEnvironment> environment_;
};

} // namespace quaymark
