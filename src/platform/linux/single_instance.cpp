#include "platform/linux/single_instance.h"

#include "os/user_folders.h"
#include "platform/instance_lock.h"
#include "platform/linux/activation_token.h"
#include "platform/linux/bus_names.h"
#include "platform/linux/session_bus_probe.h"
#include "platform/local_request_server.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace quaymark {

namespace {

constexpr int kCallTimeoutMs = 5000;
// A live bus answers at once; this only bounds a silent one.
constexpr int kBusWaitMs = 2000;
// How long a start keeps knocking while the holder of the lock is alive: it may have taken the
// lock a moment ago and not be listening yet, or be busy with other clients.
constexpr auto kHandOverWait = std::chrono::seconds(5);
constexpr auto kKnockPause = std::chrono::milliseconds(100);
// One try at the socket: connecting (a full queue is waited on), sending, and the answer.
constexpr auto kKnockLimit = std::chrono::milliseconds(1000);

// org.freedesktop.Application on the app's object.
class ApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
  public:
    explicit ApplicationAdaptor(SingleInstance* owner) : QDBusAbstractAdaptor(owner), owner_(owner) {}

  public slots:
    void Activate(const QVariantMap& platformData) { owner_->receiveActivate(platformData); }
    void Open(const QStringList&, const QVariantMap& platformData) { owner_->receiveActivate(platformData); }
    void ActivateAction(const QString& action, const QVariantList&, const QVariantMap& platformData) {
        owner_->receiveAction(action, platformData);
    }

  private:
    SingleInstance* owner_;
};

// What the window system needs to let the running instance raise its window for this start.
QVariantMap platformData() {
    QVariantMap data;
    for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
        QString value = qEnvironmentVariable(name);
        if (value.isEmpty()) continue;
        data.insert(QString::fromLatin1(name) == "XDG_ACTIVATION_TOKEN" ? "activation-token"
                                                                        : "desktop-startup-id",
                    value);
    }
    return data;
}

} // namespace

QString SingleInstance::instanceName() {
    QString name = qEnvironmentVariable("QUAYMARK_INSTANCE_NAME");
    return name.isEmpty() ? QString(bus::appName) : name;
}

SingleInstance::SingleInstance() : name_(instanceName()) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::sessionBusAnswers() {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
        qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return false;
    bool answered = false;
    QEventLoop loop;
    SessionBusProbe probe([&] {
        answered = true;
        loop.quit();
    });
    QTimer::singleShot(kBusWaitMs, &loop, &QEventLoop::quit);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    loop.exec();
    return answered;
}

QString SingleInstance::actionName(Request request) {
    return request == Request::listPorts ? QStringLiteral("list-ports") : QStringLiteral("toggle-panel");
}

SingleInstance::Outcome SingleInstance::claim(Request request, bool useBus) {
    if (!useBus) return claimLocal(request);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return claimLocal(request);
    if (claimBus()) return Outcome::first;
    if (handOverOnBus(request)) return Outcome::handedOver;
    return Outcome::failed;
}

bool SingleInstance::claimBus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    new ApplicationAdaptor(this);
    if (!bus.registerObject(objectPath(), this)) return false;
    auto reply = bus.interface()->registerService(name_, QDBusConnectionInterface::DontQueueService,
                                                  QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) return true;
    bus.unregisterObject(objectPath());
    return false;
}

bool SingleInstance::handOverOnBus(Request request) {
    const QString interface = bus::application;
    QDBusMessage message;
    if (request == Request::activate) {
        message = QDBusMessage::createMethodCall(name_, objectPath(), interface, "Activate");
        message << platformData();
    } else {
        message = QDBusMessage::createMethodCall(name_, objectPath(), interface, "ActivateAction");
        message << actionName(request) << QVariantList() << platformData();
    }
    QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, kCallTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        std::fprintf(stderr, "quaymark: the running instance did not answer: %s\n",
                     qPrintable(reply.errorMessage()));
        return false;
    }
    return true;
}

SingleInstance::Outcome SingleInstance::claimLocal(Request request) {
    using Answer = LocalRequestServer::Answer;
    std::string why;
    const auto folder = runtimeFolder(&why);
    if (!folder) {
        std::fprintf(stderr,
                     "quaymark: no session bus, and no private runtime folder for the instance's lock and "
                     "socket: %s; set XDG_RUNTIME_DIR to a folder only you can write in\n",
                     why.c_str());
        return Outcome::failed;
    }
    const std::string name = name_.toStdString();
    const std::filesystem::path socketPath = *folder / (name + ".socket");
    auto lock = std::make_unique<InstanceLock>(*folder / (name + ".lock"));
    // The socket's path as a name without a file: it shows the running copy whatever becomes of
    // the folder.
    const LocalRequestServer::AbstractName rendezvous{socketPath.string()};
    const std::string line =
        request == Request::activate ? "activate\n" : "action " + actionName(request).toStdString() + "\n";
    const auto giveUp = std::chrono::steady_clock::now() + kHandOverWait;
    UniqueFd claim;
    bool useRendezvous = true;
    std::string nameTaken; // why the name is left to the files, when it is another user's
    std::optional<InstanceLock::State> state;
    for (bool first = false; !first;) {
        if (useRendezvous && !claim) {
            switch (LocalRequestServer::bindAbstract(rendezvous, claim)) {
            case LocalRequestServer::Bind::bound:
                break;
            case LocalRequestServer::Bind::unavailable:
                useRendezvous = false;
                break;
            case LocalRequestServer::Bind::inUse:
                switch (LocalRequestServer::ask(rendezvous, line, kKnockLimit, why)) {
                case Answer::answered:
                    return Outcome::handedOver;
                case Answer::foreign: // taken by another user: the files alone decide
                    useRendezvous = false;
                    nameTaken = why;
                    break;
                case Answer::silent:
                case Answer::notServed:
                    // Refused, or never answered: a copy of ours may be starting, but a process of
                    // another user that holds the name (bound and not listening, or never taking
                    // what connects) would hold off every start: then the files alone decide.
                    if (const auto holder = LocalRequestServer::holderOf(rendezvous); holder != ::geteuid()) {
                        useRendezvous = false;
                        nameTaken =
                            rendezvous.name + " (a socket name) is held by " +
                            (holder ? "a process of another user (UID " + std::to_string(*holder) + ")"
                                    : std::string("a process this start cannot name")) +
                            " that does not answer: " + why;
                    }
                    break;
                }
            }
        }
        if (claim || !useRendezvous) {
            // Each round tries the lock again, so a holder that has gone meanwhile leaves it to
            // this start.
            state = lock->take();
            // A running copy that lost its lock file, or that the name does not reach (another
            // network namespace, an older build), may still listen on the socket.
            switch (LocalRequestServer::ask(socketPath, line, kKnockLimit, why)) {
            case Answer::answered:
                return Outcome::handedOver;
            case Answer::silent:
                break;
            case Answer::notServed:
            case Answer::foreign:
                // Without the lock file, the name alone holds the claim.
                first = state == InstanceLock::State::held || (state == InstanceLock::State::failed && claim);
                break;
            }
        }
        if (first) break;
        if (std::chrono::steady_clock::now() >= giveUp) {
            const auto pid = lock->holder();
            std::string holder =
                !state
                    ? "a process of yours holds the socket name " + rendezvous.name + " and does not answer"
                : state == InstanceLock::State::failed
                    ? lock->error()
                    : (pid ? "process " + std::to_string(*pid) : std::string("another process")) + " holds " +
                          lock->path().string();
            if (!nameTaken.empty()) holder += "; " + nameTaken;
            std::fprintf(stderr,
                         "quaymark: the running instance could not be reached: no session bus; %s; "
                         "asked on the socket for %lld s: %s\n",
                         holder.c_str(),
                         static_cast<long long>(
                             std::chrono::duration_cast<std::chrono::seconds>(kHandOverWait).count()),
                         why.c_str());
            return Outcome::failed;
        }
        std::this_thread::sleep_for(kKnockPause);
    }
    if (!nameTaken.empty())
        std::fprintf(stderr, "quaymark: %s; later starts find this copy by %s alone\n", nameTaken.c_str(),
                     socketPath.c_str());
    if (state == InstanceLock::State::failed)
        std::fprintf(
            stderr,
            "quaymark: cannot take the instance lock: %s; a later start finds this copy by its socket\n",
            lock->error().c_str());
    lock_ = std::move(lock);
    server_ = std::make_unique<LocalRequestServer>([this](const std::string& line) {
        // On the server's thread; handled on this one.
        QMetaObject::invokeMethod(
            this, [this, line] { receiveLocalRequest(line); }, Qt::QueuedConnection);
    });
    // Only a lock file another process holds keeps the socket file from being made again.
    server_->keepAlso(lock_->path().filename().string(),
                      [lock = lock_.get()] { return lock->take() != InstanceLock::State::busy; });
    if (auto error = server_->listen(socketPath, std::move(claim)))
        std::fprintf(stderr, "quaymark: cannot listen: %s\n", error->c_str());
    return Outcome::first;
}

void SingleInstance::receiveLocalRequest(const std::string& line) {
    if (line == "activate")
        receiveActivate({});
    else if (line.rfind("action ", 0) == 0)
        receiveAction(QString::fromStdString(line.substr(7)));
}

namespace {
// The window system lets the window that uses the starter's token come to the front; a panel
// toggled from a key binding on Wayland needs it as much as the main window does.
void useActivationData(const QVariantMap& data) {
    useActivationToken(data.value("activation-token").toString());
    QString startup = data.value("desktop-startup-id").toString();
    if (!startup.isEmpty()) qputenv("DESKTOP_STARTUP_ID", startup.toUtf8());
}
} // namespace

void SingleInstance::receiveActivate(const QVariantMap& data) {
    useActivationData(data);
    emit activateRequested();
}

void SingleInstance::receiveAction(const QString& action, const QVariantMap& data) {
    useActivationData(data);
    emit actionRequested(action);
}

} // namespace quaymark

#include "single_instance.moc"
