/*
 * Tests PanelFooterModel, which builds the settings menu and performs its actions, either on the
 * PortStore or through injected app callbacks. It also runs the recording of the global hot key
 * through GlobalHotKey over a fake desktop back end. FooterFixtureCase wires the store, the fake
 * back end and a PortListState, and logs the callbacks' names in calls. Loops create a fresh one
 * for each case. Shortcuts appear both as the back end's symbols, such as ⌥⌘P, and as display
 * text, such as Ctrl+Alt+P.
 */
#include "ui/menubar/panel_footer_model.h"

#include "platform/key_table.h"
#include "store/store_fixture.h"
#include "support/fake_hot_key_back_end.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace quaymark {

namespace {

using Item = SettingsMenuItem;
using Action = Item::Action;

// Members initialise in declaration order. The fixture must come before the store and the fake hot
// key that use it, and desktop and hotKey refer into desktopHotKey, so that one must come before
// them.
struct FooterFixtureCase {
    test::StoreFixture fixture;
    std::shared_ptr<PortStore> store = fixture.makeStore();
    test::FakeDesktopHotKey desktopHotKey{fixture.defaults, fixture.executor};
    test::FakeHotKeyBackEnd::State& desktop = desktopHotKey.desktop;
    GlobalHotKey& hotKey = desktopHotKey.hotKey;
    PortListState state;
    std::vector<std::string> calls;

    // Builds a new model over the shared state and store on each call; updates decides whether the
    // update item exists.
    PanelFooterModel footer(bool updates) {
        PanelFooterModel::Services services;
        services.copyInstallCommand = [this] { calls.push_back("copy"); };
        services.checkForUpdates = [this] { calls.push_back("update"); };
        services.quit = [this] { calls.push_back("quit"); };
        services.updatesConfigured = updates;
        return PanelFooterModel(state, store, hotKey, services);
    }
};

// TEST_F needs a ::testing::Test; the plain FooterFixtureCase serves the loops that build their
// own.
struct FooterFixture : FooterFixtureCase, ::testing::Test {};

using PanelFooter = FooterFixture;

// showAll set to true shows that the first toggle reflects the store.
TEST_F(PanelFooter, SettingsMenuInOrderWithUpdatesOnlyWhenConfigured) {
    store->showAll = true;
    const std::vector<Item> withoutUpdates = {
        Item::toggle("Show System Processes", Action::showSystemProcesses, true),
        Item::toggle("Launch at Login", Action::launchAtLogin, false),
        Item::button("Open Quaymark Window", Action::openWindow),
        Item::divider(),
        Item::button("Copy “berthctl” Command-Line Install Command", Action::copyInstallCommand),
        Item::divider(),
        Item::button("Quit Quaymark", Action::quit, "Ctrl+Q"),
    };
    EXPECT_EQ(footer(false).settingsMenuItems(), withoutUpdates);

    auto withUpdates = withoutUpdates;
    // Index 5 puts the update item right after the install-command item, before the second
    // divider.
    withUpdates.insert(withUpdates.begin() + 5, Item::button("Check for Updates…", Action::checkForUpdates));
    EXPECT_EQ(footer(true).settingsMenuItems(), withUpdates);
}

// Toggling system processes flips showAll from false to true. Opening the window goes through the
// store, and the other three reach the callbacks in the order performed.
TEST_F(PanelFooter, MenuActionsReachTheStoreAndTheApp) {
    int windows = 0;
    store->openWindow = [&] { ++windows; };
    auto model = footer(true);
    for (auto action : {Action::showSystemProcesses, Action::openWindow, Action::copyInstallCommand,
                        Action::checkForUpdates, Action::quit}) {
        model.perform(action);
    }
    EXPECT_TRUE(store->showAll.get());
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"copy", "update", "quit"}));
}

// While idle the button shows the default Ctrl+Alt+P as keycaps; recording hides them and changes
// the texts, and a second toggle stops it.
TEST_F(PanelFooter, ButtonTextsFollowTheRecording) {
    auto model = footer(false);
    EXPECT_EQ(model.hotKeyButtonText(), "Open with");
    EXPECT_EQ(model.hotKeyKeycaps(), (std::vector<std::string>{"Ctrl", "Alt", "P"}));
    EXPECT_EQ(model.hotKeyButtonTooltip(), "Shortcut that opens Quaymark — click to change");
    model.toggleHotKeyRecording();
    EXPECT_TRUE(state.isRecordingHotKey);
    EXPECT_EQ(model.hotKeyButtonText(), "Press a shortcut…");
    EXPECT_TRUE(model.hotKeyKeycaps().empty());
    EXPECT_EQ(model.hotKeyButtonTooltip(), "Press a shortcut with Ctrl, Alt or Super — Esc cancels");
    model.toggleHotKeyRecording();
    EXPECT_FALSE(state.isRecordingHotKey);
}

// Keys the desktop did not take are never offered as the way in: the button says why instead, and
// a recording the desktop refuses names the real reason.
TEST(PanelFooterHotKey, ShowsTheKeysOnlyWhereTheDesktopTookThem) {
    // Each case sets what the back end offers before setup. It then checks the idle texts and the
    // error left by recording Ctrl+Alt+J, which the back end reports as held, or cannot take at
    // all.
    struct Case {
        const char* what;
        bool available;
        std::set<std::string> heldByOthers;
        std::string text;
        std::vector<std::string> caps;
        std::string tooltip;
        std::string refusal; // recording Ctrl+Alt+J
    };
    const Case cases[] = {
        {"registered",
         true,
         {"⌥⌘J"},
         "Open with",
         {"Ctrl", "Alt", "P"},
         "Shortcut that opens Quaymark — click to change",
         "Ctrl+Alt+J is already used by another app."},
        {"held by another app",
         true,
         {"⌥⌘P", "⌥⌘J"},
         "Shortcut taken",
         {},
         "Ctrl+Alt+P is already used by another app. Choose another shortcut with a click here.",
         "Ctrl+Alt+J is already used by another app."},
        {"no shortcut service",
         false,
         {},
         "No global shortcut",
         {},
         "This desktop has no service for global shortcuts. To open the panel with a key, add a shortcut "
         "for the command quaymark --\u2060toggle-\u2060panel in the desktop's keyboard settings.",
         "Ctrl+Alt+J can't be set: this desktop has no service for global shortcuts. Add it for the "
         "command quaymark\u00A0\u2011\u2011toggle\u2011panel in the desktop's keyboard settings instead."},
    };
    for (const auto& c : cases) {
        FooterFixtureCase f;
        f.desktop.available = c.available;
        f.desktop.heldByOthers = c.heldByOthers;
        // setUp runs after the fake is configured, so registration meets the chosen availability
        // and held keys.
        f.hotKey.setUp();
        auto model = f.footer(false);
        EXPECT_EQ(model.hotKeyButtonText(), c.text) << c.what;
        EXPECT_EQ(model.hotKeyKeycaps(), c.caps) << c.what;
        EXPECT_EQ(model.hotKeyButtonTooltip(), c.tooltip) << c.what;
        model.startRecordingHotKey();
        // KeyEvent is the key code, the modifier mask and the typed text.
        model.captureHotKey({'J', qt_key::controlModifier | qt_key::altModifier, "j"});
        EXPECT_EQ(f.store->error.get(), c.refusal) << c.what;
        // A refused recording leaves the button's idle text unchanged.
        EXPECT_EQ(model.hotKeyButtonText(), c.text) << c.what;
    }
}

// While recording, every key is consumed. A bare letter or Shift alone keeps recording and leaves
// the error. Escape ends it without change. Alt+Tab, held elsewhere, is refused with an error. The
// key in force and Ctrl+Q are accepted and clear the error, and Ctrl+Q becomes ⌘Q.
TEST_F(PanelFooter, RecorderSwallowsEveryKeyAndActsOnlyOnAShortcut) {
    hotKey.setUp();
    desktop.heldByOthers = {"⌥⇥"};
    struct Step {
        const char* label;
        KeyEvent key;
        bool recordingAfter;
        std::optional<std::string> error;
        std::string current;
    };
    // Each step starts from a recording with the error "old".
    const Step steps[] = {
        {"letter without modifier", {'A', 0, "a"}, true, "old", "⌥⌘P"},
        {"Shift alone", {'A', qt_key::shiftModifier, "A"}, true, "old", "⌥⌘P"},
        {"Escape", {qt_key::escape, 0, "\x1b"}, false, "old", "⌥⌘P"},
        {"refused",
         {qt_key::tab, qt_key::altModifier, "\t"},
         false,
         "Alt+Tab is already used by another app.",
         "⌥⌘P"},
        {"the shortcut in force",
         {'P', qt_key::controlModifier | qt_key::altModifier, "p"},
         false,
         std::nullopt,
         "⌥⌘P"},
        {"Ctrl+Q", {'Q', qt_key::controlModifier, "q"}, false, std::nullopt, "⌘Q"},
    };
    auto model = footer(false);
    for (const auto& step : steps) {
        model.startRecordingHotKey();
        store->error = std::string("old");
        // captureHotKey returns true whenever a recording runs, whatever the key.
        EXPECT_TRUE(model.captureHotKey(step.key)) << step.label;
        EXPECT_EQ(state.isRecordingHotKey, step.recordingAfter) << step.label;
        EXPECT_EQ(store->error.get(), step.error) << step.label;
        EXPECT_EQ(hotKey.current().display, step.current) << step.label;
        // Resets between steps, since some steps leave the recording running.
        model.stopRecordingHotKey();
    }
    // Idle, keys pass on to the panel.
    EXPECT_FALSE(model.captureHotKey({qt_key::escape, 0, "\x1b"}));
}

// The key in force must reach the recorder, so no back end holds it while a recording runs.
TEST_F(PanelFooter, RecordingPausesTheHotKeyHoweverItEnds) {
    // While recording, the back end holds no key, and after each of the four endings ⌥⌘P is held
    // again. The panel closing is modelled by passing stopRecordingHotKey as menuOpenChanged's
    // last callback.
    struct Case {
        const char* what;
        std::function<void(PanelFooterModel&, PortListState&)> end;
    };
    const std::vector<Case> cases = {
        {"the button again", [](PanelFooterModel& m, PortListState&) { m.toggleHotKeyRecording(); }},
        {"Escape",
         [](PanelFooterModel& m, PortListState&) {
             m.captureHotKey({qt_key::escape, 0, "\x1b"});
         }},
        {"the key in force recorded",
         [](PanelFooterModel& m, PortListState&) {
             m.captureHotKey({'P', qt_key::controlModifier | qt_key::altModifier, "p"});
         }},
        {"the panel closing",
         [](PanelFooterModel& m, PortListState& s) {
             s.menuOpenChanged(
                 false, [] {}, [&m] { m.stopRecordingHotKey(); });
         }},
    };
    for (const auto& c : cases) {
        FooterFixtureCase f;
        f.hotKey.setUp();
        auto model = f.footer(false);
        model.toggleHotKeyRecording();
        // An empty value means the back end holds nothing for this app while the recording runs.
        EXPECT_FALSE(f.desktop.ours) << c.what;
        c.end(model, f.state);
        EXPECT_FALSE(f.state.isRecordingHotKey) << c.what;
        // Every way of ending must also lift the pause, otherwise the shortcut stays off after
        // recording.
        EXPECT_FALSE(f.hotKey.isPaused()) << c.what;
        EXPECT_EQ(f.desktop.ours, "⌥⌘P") << c.what;
    }
}

} // namespace

} // namespace quaymark
