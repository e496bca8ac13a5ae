#pragma once

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace quaymark::test {

inline const QString kNotificationsService = QStringLiteral("org.freedesktop.Notifications");
inline const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");

// Pumps the event loop until `done` holds; false when it never does (a broken bus, a dead server).
template <class F> inline bool waitFor(F done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// The fake server of tests/support, run as a child process for the test's lifetime.
class FakeServer {
  public:
    explicit FakeServer(bool markup) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string script = (std::filesystem::path(QUAYMARK_TEST_DATA_DIR).parent_path() /
                              "support/fake_notification_server.py")
                                 .string();
        std::vector<char*> argv{const_cast<char*>("/usr/bin/python3"), script.data()};
        if (markup) argv.push_back(const_cast<char*>("--markup"));
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // The server prints one line once it owns its name (or exits, closing the pipe).
        char line[16] = {};
        FILE* f = fdopen(out[0], "r");
        ready_ = pid_ > 0 && f && std::fgets(line, sizeof line, f) && std::string(line) == "ready\n";
        if (f) std::fclose(f);
    }
    ~FakeServer() { stop(); }

    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        // Let the notifier see the name go before anything else happens.
        waitFor([] {
            return !QDBusConnection::sessionBus()
                        .interface()
                        ->isServiceRegistered(kNotificationsService)
                        .value();
        });
    }

    bool ready() const { return ready_; }

    nlohmann::json calls() const {
        QDBusReply<QString> reply = control("Calls");
        return reply.isValid() ? nlohmann::json::parse(reply.value().toStdString()) : nlohmann::json::array();
    }
    void invoke(uint id, const QString& key) const { control("Invoke", {id, key}); }
    void close_(uint id, uint reason) const { control("Close", {id, reason}); }

  private:
    QDBusMessage control(const char* method, const QVariantList& args = {}) const {
        auto m = QDBusMessage::createMethodCall(kNotificationsService, kNotificationsPath,
                                                "org.quaymark.test.FakeNotificationServer", method);
        m.setArguments(args);
        return QDBusConnection::sessionBus().call(m);
    }
    pid_t pid_ = -1;
    bool ready_ = false;
};

} // namespace quaymark::test
