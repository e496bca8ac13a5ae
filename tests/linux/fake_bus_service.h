/*
 * Helpers for running fake D-Bus services in tests. waitFor pumps the Qt event loop until a
 * condition holds or 20 seconds pass. FakeBusService spawns a python script with its stdout on a
 * pipe and counts itself ready only if the first line is "ready". On destruction it terminates the
 * child and waits until the bus name is free again. control sends a blocking method call to the
 * service's name, and calls parses the JSON text that the fake's Calls method returns.
 */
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

// Passed to posix_spawn so that the child inherits this environment, including the address of the
// session bus the tests run on.
extern char** environ;

namespace quaymark::test {

// Pumps the event loop until `done` holds; false when it never does (a broken bus, a dead server).
template <class F> inline bool waitFor(F done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // Each turn waits up to 50 ms for events, then rechecks done and the deadline.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// A fake D-Bus service of tests/support (a python script that prints "ready" once it owns its
// name), run as a child process for the test's lifetime.
class FakeBusService {
  public:
    FakeBusService(const std::string& script, std::vector<std::string> arguments, QString name)
        : name_(std::move(name)) {
        int out[2];
        // If pipe fails, pid_ stays -1 and ready_ false, so the destructor does nothing.
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's stdout becomes the pipe's write end, and the child drops its copy of the
        // read end.
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string path =
            (std::filesystem::path(QUAYMARK_TEST_DATA_DIR).parent_path() / "support" / script).string();
        // The pointers into path and arguments stay valid until posix_spawn returns, because both
        // outlive the call.
        std::vector<char*> argv{const_cast<char*>("/usr/bin/python3"), path.data()};
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes its write end so that fgets returns at end of file if the child exits
        // without printing.
        close(out[1]);
        // Sixteen bytes hold "ready\n"; any other first line, or none, leaves ready_ false.
        char line[16] = {};
        FILE* f = fdopen(out[0], "r");
        ready_ = pid_ > 0 && f && std::fgets(line, sizeof line, f) && std::string(line) == "ready\n";
        if (f) std::fclose(f);
    }
    FakeBusService(const FakeBusService&) = delete;
    FakeBusService& operator=(const FakeBusService&) = delete;
    ~FakeBusService() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        // Waits, bounded by waitFor's deadline, until the name is released, so that the next fake
        // can claim the same name.
        waitFor([this] {
            return !QDBusConnection::sessionBus().interface()->isServiceRegistered(name_).value();
        });
    }

    bool ready() const { return ready_; }

    QDBusMessage control(const QString& path, const QString& interface, const QString& method,
                         const QVariantList& args = {}) const {
        auto m = QDBusMessage::createMethodCall(name_, path, interface, method);
        m.setArguments(args);
        // Blocks on the shared session connection; a failed call comes back as an error message.
        return QDBusConnection::sessionBus().call(m);
    }
    // What the fake recorded, from its control method Calls.
    nlohmann::json calls(const QString& path, const QString& interface) const {
        QDBusReply<QString> reply = control(path, interface, "Calls");
        // An invalid reply gives an empty array, so a dead fake reads as one that recorded no
        // calls.
        return reply.isValid() ? nlohmann::json::parse(reply.value().toStdString()) : nlohmann::json::array();
    }

  private:
    QString name_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

} // namespace quaymark::test
