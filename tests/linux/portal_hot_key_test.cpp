/*
 * Tests the GlobalShortcuts portal back end against a fake portal run as a child, whose arguments
 * are triggers already held by another app. trigger turns a shortcut into the portal's text form,
 * or into nullopt when it has none. The portal answers a registration asynchronously, so
 * registerAndWait sets an answered callback and pumps the loop whenever registerShortcut returns
 * waiting. The fake records CreateSession, BindShortcuts and Close, and an activation counts only
 * if it names the session the back end created.
 */
#include "platform/linux/portal_hot_key.h"

#include "fake_bus_service.h"
#include "linux_test_env.h"
#include "platform/key_table.h"
#include "platform/linux/global_hot_key.h"

#include <QDBusObjectPath>
#include <gtest/gtest.h>

namespace quaymark {

namespace {

// The portal's GlobalShortcuts, with these triggers held by another app.
struct FakePortal : test::FakeBusService {
    explicit FakePortal(std::vector<std::string> takenTriggers)
        : FakeBusService("fake_global_shortcuts_portal.py", std::move(takenTriggers),
                         "org.freedesktop.portal.Desktop") {}
    nlohmann::json calls() const { return FakeBusService::calls(path, control_); }
    void activate(const std::string& session, const QString& id) const {
        control(path, control_, "Activate",
                {QVariant::fromValue(QDBusObjectPath(QString::fromStdString(session))), id});
    }
    const QString path = "/org/freedesktop/portal/desktop";
    const QString control_ = "org.quaymark.test.FakePortal";
};

// Registers and waits for the portal's answer, which comes on a later turn.
std::optional<int> registerAndWait(PortalHotKey& backEnd, const GlobalHotKey::Shortcut& shortcut) {
    // Stays empty if no answer arrives before waitFor's deadline.
    std::optional<int> status;
    backEnd.answered = [&](int answer) { status = answer; };
    const int first = backEnd.registerShortcut(shortcut);
    // A status returned at once, without waiting, is passed straight back.
    if (first != GlobalHotKey::BackEnd::waiting) return first;
    test::waitFor([&] { return status.has_value(); });
    // Cleared after waiting, because the callback refers to this function's local status.
    backEnd.answered = nullptr;
    return status;
}

#define REQUIRE_BUS()                                                                                        \
    if (!test::hasPrivateBus) GTEST_SKIP() << "no private session bus"

TEST(PortalHotKey, TriggersInTheShortcutsForm) {
    using S = GlobalHotKey::Shortcut;
    EXPECT_EQ(PortalHotKey::trigger(S::defaultShortcut()), "CTRL+ALT+p");
    EXPECT_EQ(PortalHotKey::trigger({49, 0x1B00, "⌃⌥⇧⌘Space"}), "CTRL+ALT+SHIFT+LOGO+space");
    EXPECT_EQ(PortalHotKey::trigger({48, carbon_modifiers::option, "⌥⇥"}), "ALT+Tab");
    // A key with no trigger form yields nullopt.
    EXPECT_EQ(PortalHotKey::trigger({122, carbon_modifiers::command, "⌘F1"}), std::nullopt);
}

TEST(PortalHotKey, GrantedShortcutIsBoundAndItsActivationsArrive) {
    REQUIRE_BUS();
    FakePortal portal({});
    ASSERT_TRUE(portal.ready());
    auto backEnd = PortalHotKey::create();
    ASSERT_TRUE(backEnd);
    int presses = 0;
    ASSERT_EQ(backEnd->install([&] { ++presses; }), 0);
    ASSERT_EQ(registerAndWait(*backEnd, GlobalHotKey::Shortcut::defaultShortcut()), 0);

    auto calls = portal.calls();
    ASSERT_EQ(calls.size(), 2u) << calls.dump();
    // A single pair of action id and trigger is bound.
    EXPECT_EQ(calls[1]["BindShortcuts"], nlohmann::json::parse(R"([["toggle-panel", "CTRL+ALT+p"]])"));
    // The session path the portal handed out, used below to aim an activation and to check Close.
    const std::string session = calls[0]["CreateSession"];
    // Names a session the back end never created, so it must not count.
    portal.activate("/org/freedesktop/portal/desktop/session/elsewhere", "toggle-panel");
    portal.activate(session, "toggle-panel");
    EXPECT_TRUE(test::waitFor([&] { return presses > 0; }));
    EXPECT_EQ(presses, 1);

    backEnd->unregisterShortcut();
    // Unregistering closes the session it created.
    EXPECT_EQ(portal.calls().back()["Close"], session);
}

TEST(PortalHotKey, TriggerHeldByAnotherAppIsRefusedAndItsSessionClosed) {
    REQUIRE_BUS();
    FakePortal portal({"CTRL+ALT+p"});
    ASSERT_TRUE(portal.ready());
    auto backEnd = PortalHotKey::create();
    ASSERT_TRUE(backEnd);
    ASSERT_EQ(backEnd->install([] {}), 0);
    EXPECT_EQ(registerAndWait(*backEnd, GlobalHotKey::Shortcut::defaultShortcut()), PortalHotKey::taken);
    // A refused bind leaves its session closed.
    EXPECT_TRUE(portal.calls().back().contains("Close"));
    // A later registration with a free trigger still succeeds.
    EXPECT_EQ(registerAndWait(*backEnd, {40, carbon_modifiers::command, "⌘K"}), 0);
}

TEST(PortalHotKey, NoPortalIsNotUsed) {
    REQUIRE_BUS();
    EXPECT_FALSE(PortalHotKey::create());
}

} // namespace

} // namespace quaymark
