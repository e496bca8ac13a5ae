/*
 * Tests the KDE global-shortcut back end against a fake kglobalaccel service run as a child, whose
 * arguments are key codes already held by another app. create gives nothing when the service is
 * absent. Once it is present, install takes the press callback and registerShortcut returns 0 or
 * taken. The fake records doRegister and setShortcut calls in order, and its presses reach the
 * callback only for the action this back end registered.
 */
#include "platform/linux/kde_hot_key.h"

#include "fake_bus_service.h"
#include "linux_test_env.h"
#include "platform/key_table.h"
#include "platform/linux/global_hot_key.h"

#include <gtest/gtest.h>

namespace quaymark {

namespace {

// KDE's global-shortcut service, with these keys held by another app.
struct FakeGlobalAccel : test::FakeBusService {
    explicit FakeGlobalAccel(std::vector<std::string> takenKeys)
        : FakeBusService("fake_kglobalaccel.py", std::move(takenKeys), "org.kde.kglobalaccel") {}
    nlohmann::json calls() const { return FakeBusService::calls("/kglobalaccel", control_); }
    void press(const QString& component, const QString& action) const {
        control("/kglobalaccel", control_, "Press", {component, action});
    }
    const QString control_ = "org.quaymark.test.FakeGlobalAccel";
};

// The key value the fake records for the default shortcut: Qt modifier flags ORed with the letter.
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
    // install answers 0 on success.
    ASSERT_EQ(backEnd->install([&] { ++presses; }), 0);
    EXPECT_EQ(backEnd->registerShortcut(GlobalHotKey::Shortcut::defaultShortcut()), 0);
    backEnd->unregisterShortcut();

    auto calls = service.calls();
    ASSERT_EQ(calls.size(), 3u) << calls.dump();
    EXPECT_EQ(calls[0]["doRegister"][0], "org.quaymark.Quaymark");
    EXPECT_EQ(calls[0]["doRegister"][1], "toggle-panel");
    EXPECT_EQ(calls[1]["setShortcut"], nlohmann::json::array({ctrlAltP}));
    // Unregistering sets an empty key list for the action.
    EXPECT_EQ(calls[2]["setShortcut"], nlohmann::json::array());

    // Both presses are sent in order, so a count of exactly 1 shows that the other action's press
    // was ignored.
    service.press("org.quaymark.Quaymark", "some-other-action");
    service.press("org.quaymark.Quaymark", "toggle-panel");
    EXPECT_TRUE(test::waitFor([&] { return presses > 0; }));
    EXPECT_EQ(presses, 1);
}

TEST(KdeHotKey, KeyHeldByAnotherAppIsRefused) {
    REQUIRE_BUS();
    // The taken key is given to the fake as the decimal text of the same value.
    FakeGlobalAccel service({std::to_string(ctrlAltP)});
    ASSERT_TRUE(service.ready());
    auto backEnd = KdeHotKey::create();
    ASSERT_TRUE(backEnd);
    ASSERT_EQ(backEnd->install([] {}), 0);
    EXPECT_EQ(backEnd->registerShortcut(GlobalHotKey::Shortcut::defaultShortcut()), KdeHotKey::taken);
    // After a refusal, a different shortcut can still be granted.
    EXPECT_EQ(backEnd->registerShortcut({40, carbon_modifiers::command, "⌘K"}), 0);
}

TEST(KdeHotKey, AbsentServiceIsNotUsed) {
    REQUIRE_BUS();
    EXPECT_FALSE(KdeHotKey::create());
}

} // namespace

} // namespace quaymark
