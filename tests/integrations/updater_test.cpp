/*
 * Tests the updater's settings check and how the updater drives an UpdaterController. isConfigured
 * is run over a table of feed and key settings. The other tests plug in FakeController, which logs
 * each call by name into a vector the test owns, so the order of activations, checks and toggles
 * can be compared as plain strings. UpdateSettingsModel is exercised with and without a controller
 * attached.
 */
#include "integrations/update_settings_model.h"
#include "integrations/updater.h"

#include <gtest/gtest.h>

namespace quaymark {

namespace {

using json = nlohmann::json;

// Only one shape passes: a lower-case https feed that parses as a URL, plus a key that is a
// non-blank string. Blanks, tabs and no-break spaces around either value are trimmed away, but a
// trailing line break is not.
TEST(UpdaterIsConfigured, TruthTable) {
    const std::string key = "dGhlIGtleQ==";
    struct Case {
        const char* label;
        std::optional<json> info;
        bool expected;
    };
    // Builds settings that hold both entries. Passing a number instead of a string exercises the
    // type checks.
    auto info = [](json feed, json publicKey) {
        return json{{Updater::feedURLKey, std::move(feed)}, {Updater::publicKeyKey, std::move(publicKey)}};
    };
    const Case cases[] = {
        {"https feed and a key", info("https://example.org/feed.xml", key), true},
        {"blanks and tabs around both", info(" \thttps://example.org/feed.xml\t ", "\t" + key + " "), true},
        {"no-break space around the feed", info("\u00a0https://example.org/f\u00a0", key), true},
        {"no settings at all", std::nullopt, false},
        {"the build's own empty settings", Updater::buildInfo(), false},
        {"plain http", info("http://example.org/feed.xml", key), false},
        {"scheme in capitals", info("HTTPS://example.org/feed.xml", key), false},
        {"line break around the feed", info("https://example.org/feed.xml\n", key), false},
        {"not a URL", info("https://exa mple.org/", key), false},
        {"no scheme", info("example.org/feed.xml", key), false},
        {"key only blanks", info("https://example.org/feed.xml", " \t "), false},
        {"key missing", json{{Updater::feedURLKey, "https://example.org/feed.xml"}}, false},
        {"feed a number", info(443, key), false},
        {"key a number", info("https://example.org/feed.xml", 7), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Updater::isConfigured(c.info), c.expected) << c.label;
    }
    // With no argument, the check reads the build's own settings, the same ones the table passes
    // through buildInfo.
    EXPECT_FALSE(Updater::isConfigured()); // this build names no feed
}

// Logs each call into a vector it holds by reference, so that vector must outlive the controller.
struct FakeController : UpdaterController {
    void checkForUpdates() override { calls.push_back("check"); }
    bool automaticallyChecksForUpdates() const override { return automatic; }
    void setAutomaticallyChecksForUpdates(bool on) override {
        automatic = on;
        calls.push_back(on ? "auto on" : "auto off");
    }
    std::optional<Date> lastUpdateCheckDate() const override { return last; }

    // Starts on, so a settings model over this controller reports automatic checks until it is
    // told otherwise.
    bool automatic = true;
    std::optional<Date> last;
    std::vector<std::string>& calls;
    explicit FakeController(std::vector<std::string>& c) : calls(c) {}
};

// Without a controller, a check only brings the app forward. With one, the activation comes before
// the check; willHandleShowingUpdate(false) activates again, while true adds nothing.
TEST(UpdaterActions, ActivateFirstThenCheckAndOnlyActivateWithoutController) {
    std::vector<std::string> calls;
    Updater updater;
    updater.activateApp = [&] { calls.push_back("activate"); };
    updater.checkForUpdates();
    updater.willHandleShowingUpdate(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"activate"}));

    updater.controller = std::make_shared<FakeController>(calls);
    calls.clear();
    updater.checkForUpdates();
    updater.willHandleShowingUpdate(true);
    updater.willHandleShowingUpdate(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"activate", "check", "activate"}));
    EXPECT_TRUE(updater.supportsGentleScheduledUpdateReminders());
}

TEST(UpdateSettings, ToggleFollowsTheControllerAndLastCheckedNeedsADate) {
    std::vector<std::string> calls;
    Updater updater;
    UpdateSettingsModel without(updater);
    // With no controller the toggle reads off, setting it changes nothing the test can see, and
    // there is no last-checked line.
    EXPECT_FALSE(without.automaticallyChecks());
    without.setAutomaticallyChecks(true);
    EXPECT_EQ(without.lastCheckedLine({}), std::nullopt);

    auto controller = std::make_shared<FakeController>(calls);
    updater.controller = controller;
    UpdateSettingsModel settings(updater);
    EXPECT_TRUE(settings.automaticallyChecks());
    settings.setAutomaticallyChecks(false);
    settings.setAutomaticallyChecks(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"auto off", "auto on"}));
    EXPECT_EQ(settings.lastCheckedLine({}), std::nullopt);

    // An arbitrary fixed instant. With the last check set 5 minutes before it, the line reads "5
    // minutes ago"; while last is empty, the line is nullopt.
    const UpdaterController::Date now{std::chrono::hours(1000000)};
    controller->last = now - std::chrono::minutes(5);
    EXPECT_EQ(settings.lastCheckedLine(now), "Last checked 5 minutes ago");
}

} // namespace

} // namespace quaymark
