#include "integrations/kde_hot_key.h"

#include "fake_notification_server.h"
#include "integrations/key_table.h"
#include "linux_test_env.h"

#include <gtest/gtest.h>

namespace quaymark {

namespace {

const QString kGlobalAccel = QStringLiteral("org.kde.kglobalaccel");

// The fake service of tests/support, run as a child process for the test's lifetime.
class FakeGlobalAccel {
  public:
    explicit FakeGlobalAccel(std::vector<std::string> takenKeys) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string script =
            (std::filesystem::path(QUAYMARK_TEST_DATA_DIR).parent_path() / "support/fake_kglobalaccel.py")
                .string();
        std::vector<char*> argv{const_cast<char*>("/usr/bin/python3"), script.data()};
        for (auto& key : takenKeys)
            argv.push_back(key.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        char line[16] = {};
        FILE* f = fdopen(out[0], "r");
        ready_ = pid_ > 0 && f && std::fgets(line, sizeof line, f) && std::string(line) == "ready\n";
        if (f) std::fclose(f);
    }
    ~FakeGlobalAccel() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        test::waitFor([] {
            return !QDBusConnection::sessionBus().interface()->isServiceRegistered(kGlobalAccel).value();
        });
    }
    bool ready() const { return ready_; }

    nlohmann::json calls() const {
        QDBusReply<QString> reply = control("Calls");
        return reply.isValid() ? nlohmann::json::parse(reply.value().toStdString()) : nlohmann::json::array();
    }
    void press(const QString& component, const QString& action) const {
        control("Press", {component, action});
    }

  private:
    QDBusMessage control(const char* method, const QVariantList& args = {}) const {
        auto m = QDBusMessage::createMethodCall(kGlobalAccel, "/kglobalaccel",
                                                "org.quaymark.test.FakeGlobalAccel", method);
        m.setArguments(args);
        return QDBusConnection::sessionBus().call(m);
    }
    pid_t pid_ = -1;
    bool ready_ = false;
};

constexpr int ctrlAltP = int(qt_key::controlModifier | qt_key::altModifier) | 'P';

#define REQUIRE_BUS()                                                                                        \
    if (!test::hasPrivateBus) GTEST_SKIP() << "no private session bus"

TEST(KdeHotKey, GrantedKeyIsOursAndItsPressesArrive) {
    REQUIRE_BUS();
    FakeGlobalAccel service({});
    ASSERT_TRUE(service.ready());
    auto backEnd = KdeHotKey::create();
    ASSERT_TRUE(backEnd);
    int presses = 0;
    ASSERT_EQ(backEnd->install([&] { ++presses; }), 0);
    EXPECT_EQ(backEnd->registerShortcut(GlobalHotKey::Shortcut::defaultShortcut()), 0);
    backEnd->unregisterShortcut();

    auto calls = service.calls();
    ASSERT_EQ(calls.size(), 3u) << calls.dump();
    EXPECT_EQ(calls[0]["doRegister"][0], "org.quaymark.Quaymark");
    EXPECT_EQ(calls[0]["doRegister"][1], "toggle-panel");
    EXPECT_EQ(calls[1]["setShortcut"], nlohmann::json::array({ctrlAltP}));
    EXPECT_EQ(calls[2]["setShortcut"], nlohmann::json::array());

    service.press("org.quaymark.Quaymark", "some-other-action");
    service.press("org.quaymark.Quaymark", "toggle-panel");
    EXPECT_TRUE(test::waitFor([&] { return presses > 0; }));
    EXPECT_EQ(presses, 1);
}

TEST(KdeHotKey, KeyHeldByAnotherAppIsRefused) {
    REQUIRE_BUS();
    FakeGlobalAccel service({std::to_string(ctrlAltP)});
    ASSERT_TRUE(service.ready());
    auto backEnd = KdeHotKey::create();
    ASSERT_TRUE(backEnd);
    ASSERT_EQ(backEnd->install([] {}), 0);
    EXPECT_EQ(backEnd->registerShortcut(GlobalHotKey::Shortcut::defaultShortcut()), KdeHotKey::taken);
    EXPECT_EQ(backEnd->registerShortcut({40, carbon_modifiers::command, "⌘K"}), 0);
}

TEST(KdeHotKey, AbsentServiceIsNotUsed) {
    REQUIRE_BUS();
    EXPECT_FALSE(KdeHotKey::create());
}

} // namespace

} // namespace quaymark
