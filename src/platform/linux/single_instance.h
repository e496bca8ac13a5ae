#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <string>

namespace quaymark {

class InstanceLock;
class LocalRequestServer;

// Keeps the app to one running instance per user session. The first start owns the session-bus
// name and serves org.freedesktop.Application on /org/quaymark/Quaymark; without a session bus
// it holds a lock file and a local socket in the runtime folder instead, and the socket's path as
// an abstract socket name, which a cleaner of the folder cannot take: what the cleaner removes is
// made again, and meanwhile a later start finds the first through that name. A later start hands
// its request to the first one and ends.
class SingleInstance : public QObject {
    Q_OBJECT
  public:
    enum class Request { activate, togglePanel, listPorts };
    // The application action a request other than activate stands for.
    static QString actionName(Request request);
    enum class Outcome { first, handedOver, failed };

    // QUAYMARK_INSTANCE_NAME overrides the name (tests run many instances side by side).
    static QString instanceName();
    static QString objectPath() { return QStringLiteral("/org/quaymark/Quaymark"); }

    SingleInstance();
    ~SingleInstance() override;

    // Whether the session bus answers within a short wait; the event loop runs meanwhile, so a
    // quit signal is still handled. A silent bus counts as none.
    static bool sessionBusAnswers();

    // Becomes the running instance, or asks the running one to do what this start was asked:
    // over the session bus when it answers, else through the runtime folder.
    Outcome claim(Request request, bool useBus);

    // Called by the bus adaptor and the local socket. The platform data's activation token or
    // startup id is left where the window system looks for it when a window is raised next.
    void receiveActivate(const QVariantMap& platformData);
    void receiveAction(const QString& action, const QVariantMap& platformData = {});

  signals:
    void activateRequested();
    void actionRequested(const QString& action);

  private:
    bool claimBus();
    bool handOverOnBus(Request request);
    Outcome claimLocal(Request request);
    void receiveLocalRequest(const std::string& line);

    QString name_;
    std::unique_ptr<InstanceLock> lock_;
    std::unique_ptr<LocalRequestServer> server_; // ended before anything it calls into
};

} // namespace quaymark
