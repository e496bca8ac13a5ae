#pragma once

#include "fake_bus_service.h"

namespace quaymark::test {

inline const QString kNotificationsService = QStringLiteral("org.freedesktop.Notifications");
inline const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");

// The fake notification server of tests/support, run as a child process for the test's lifetime.
class FakeServer : public FakeBusService {
  public:
    explicit FakeServer(bool markup)
        : FakeServer(markup ? std::vector<std::string>{"--markup"} : std::vector<std::string>{}) {}
    // With the options of the fake server's own ("--markup", "--persistence").
    explicit FakeServer(std::vector<std::string> options)
        : FakeBusService("fake_notification_server.py", std::move(options), kNotificationsService) {}

    nlohmann::json calls() const { return FakeBusService::calls(kNotificationsPath, kControl); }
    void invoke(uint id, const QString& key) const {
        control(kNotificationsPath, kControl, "Invoke", {id, key});
    }
    void invokeWithToken(uint id, const QString& key, const QString& token) const {
        control(kNotificationsPath, kControl, "InvokeWithToken", {id, key, token});
    }
    void close_(uint id, uint reason) const { control(kNotificationsPath, kControl, "Close", {id, reason}); }

  private:
    inline static const QString kControl = QStringLiteral("org.quaymark.test.FakeNotificationServer");
};

} // namespace quaymark::test
