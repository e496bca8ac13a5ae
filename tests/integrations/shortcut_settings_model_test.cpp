/*
 * Tests ShortcutSettingsModel, the recorder behind the shortcut button, on a GlobalHotKey over the
 * fake desktop. A click starts recording and the desktop then holds no key of ours. handleKey
 * swallows keys that make no global shortcut, cancels on Escape, and otherwise asks the hot key to
 * update. The tests check the caps, footer, tooltip, message and button text the model shows, what
 * ends up saved in defaults and which key the desktop holds for us.
 */
#include "integrations/shortcut_settings_model.h"

#include "async/manual_executor.h"
#include "platform/defaults.h"
#include "platform/key_table.h"
#include "support/fake_hot_key_back_end.h"

#include <gtest/gtest.h>

#include <set>

namespace quaymark {
namespace {

constexpr uint32_t ctrl = qt_key::controlModifier;
constexpr uint32_t alt = qt_key::altModifier;
constexpr uint32_t shift = qt_key::shiftModifier;

// Members are built in order, so the model exists before the constructor body sets up the hot key
// and registers the default.
struct ShortcutFixture {
    ManualExecutor executor;
    InMemoryDefaults defaults;
    test::FakeHotKeyBackEnd::State desktop;
    GlobalHotKey hotKey{defaults, executor, std::make_unique<test::FakeHotKeyBackEnd>(desktop), nullptr};
    ShortcutSettingsModel model{hotKey};

    ShortcutFixture() { hotKey.setUp(); }
};

TEST(ShortcutSettingsModel, RecordingOutcomes) {
    struct Case {
        const char* name;
        std::vector<KeyEvent> keys;
        bool recording;
        std::vector<std::string> caps;
        std::string footer;
        bool saved;
        std::optional<std::string> held; // what the desktop holds for us afterwards
    } cases[] = {
        {"letter alone and shifted letter are swallowed",
         {{'K', 0, "k"}, {'K', shift, "K"}},
         true,
         {"Ctrl", "Alt", "P"},
         ShortcutSettingsModel::hint,
         false,
         std::nullopt},
        {"escape cancels",
         {{qt_key::escape, 0, "\x1b"}},
         false,
         {"Ctrl", "Alt", "P"},
         ShortcutSettingsModel::hint,
         false,
         "\u2325\u2318P"},
        {"the combination in force",
         {{'P', ctrl | alt, "p"}},
         false,
         {"Ctrl", "Alt", "P"},
         ShortcutSettingsModel::hint,
         true,
         "\u2325\u2318P"},
        {"a free combination",
         {{'K', ctrl | alt, "k"}},
         false,
         {"Ctrl", "Alt", "K"},
         ShortcutSettingsModel::hint,
         true,
         "\u2325\u2318K"},
        {"a taken combination",
         {{'J', ctrl | alt, "j"}},
         false,
         {"Ctrl", "Alt", "P"},
         "Ctrl+Alt+J is already used by another app.",
         false,
         "\u2325\u2318P"},
    };
    // A key with no modifier besides Shift is swallowed and recording goes on, and Escape ends
    // recording and gives the key back. A recorded shortcut the desktop takes is saved; a refusal
    // keeps the old caps and a footer naming the refused keys.
    for (const auto& c : cases) {
        ShortcutFixture f;
        // ⌥⌘J is held by another app in every case, so Ctrl+Alt+J is the taken combination.
        f.desktop.heldByOthers = {"\u2325\u2318J"};
        f.model.click();
        for (const auto& key : c.keys)
            EXPECT_TRUE(f.model.handleKey(key)) << c.name;
        EXPECT_EQ(f.model.isRecording(), c.recording) << c.name;
        EXPECT_EQ(f.model.caps(), c.caps) << c.name;
        EXPECT_EQ(f.model.footer(), c.footer) << c.name;
        // saved only checks whether defaults holds the key at all, so recording the combination in
        // force counts as saved.
        EXPECT_EQ(f.defaults.object(GlobalHotKey::defaultsKey).has_value(), c.saved) << c.name;
        // held is nullopt while still recording, because the pause dropped our key.
        EXPECT_EQ(f.desktop.ours, c.held) << c.name;
    }
}

// Where the desktop did not take the keys, the button and the footer say so instead of showing
// them, and a recording the desktop refuses names the real reason.
TEST(ShortcutSettingsModel, KeysTheDesktopDidNotTakeAreNeverShown) {
    struct Case {
        const char* name;
        bool available;
        std::set<std::string> heldByOthers;
        bool showsCaps;
        std::string footer;
        std::string refusal; // recording Ctrl+Alt+J
    } cases[] = {
        {"registered",
         true,
         {"⌥⌘J"},
         true,
         ShortcutSettingsModel::hint,
         "Ctrl+Alt+J is already used by another app."},
        {"held by another app",
         true,
         {"⌥⌘P", "⌥⌘J"},
         false,
         "Ctrl+Alt+P is already used by another app. Choose another shortcut with the button above.",
         "Ctrl+Alt+J is already used by another app."},
        {"no shortcut service",
         false,
         {},
         false,
         shortcut_texts::kNoService,
         "Ctrl+Alt+J can't be set: this desktop has no service for global shortcuts. Add it for the "
         "command quaymark\u00A0\u2011\u2011toggle\u2011panel in the desktop's keyboard settings instead."},
    };
    for (const auto& c : cases) {
        ManualExecutor executor;
        InMemoryDefaults defaults;
        // heldByOthers with ⌥⌘P makes the default itself taken at setUp, and available false gives
        // a desktop with no shortcut service.
        test::FakeDesktopHotKey desk(defaults, executor,
                                     {.heldByOthers = c.heldByOthers, .available = c.available});
        desk.hotKey.setUp();
        ShortcutSettingsModel model(desk.hotKey);
        // Caps show only while the shortcut in force is registered; otherwise the button reads "No
        // shortcut" and the footer becomes a warning.
        EXPECT_EQ(model.showsCaps(), c.showsCaps) << c.name;
        if (!c.showsCaps) {
            EXPECT_EQ(model.buttonText(), "No shortcut") << c.name;
        }
        EXPECT_EQ(model.footer(), c.footer) << c.name;
        EXPECT_EQ(model.footerIsWarning(), !c.showsCaps) << c.name;
        model.click();
        model.handleKey({'J', ctrl | alt, "j"});
        // The refusal names its real cause. Another app holding the key gives one message, and no
        // service points to adding the command in the desktop's keyboard settings.
        EXPECT_EQ(model.footer(), c.refusal) << c.name;
        EXPECT_TRUE(model.footerIsWarning()) << c.name;
    }
}

// Closing the settings window in the middle of a recording gives the key back.
TEST(ShortcutSettingsModel, ARecorderThatGoesAwayResumesTheHotKey) {
    ManualExecutor executor;
    InMemoryDefaults defaults;
    test::FakeDesktopHotKey desk(defaults, executor);
    desk.hotKey.setUp();
    {
        ShortcutSettingsModel model(desk.hotKey);
        model.click();
        // The click paused the hot key, and destroying the model mid-recording must resume it.
        EXPECT_FALSE(desk.desktop.ours);
    }
    EXPECT_EQ(desk.desktop.ours, "\u2325\u2318P");
}

TEST(ShortcutSettingsModel, ANewRecordingClearsTheMessageAndAClickStopsIt) {
    ShortcutFixture f;
    f.desktop.heldByOthers = {"\u2325\u2318J"};
    // Outside recording, handleKey returns false and leaves the key to others.
    EXPECT_FALSE(f.model.handleKey({'J', ctrl | alt, "j"})); // not recording: not taken
    f.model.click();
    EXPECT_EQ(f.model.tooltip(), "Esc cancels");
    f.model.handleKey({'J', ctrl | alt, "j"});
    ASSERT_TRUE(f.model.message());
    // The taken key ended recording, so this click starts a new one and clears the message. The
    // next click stops it and restores the idle tooltip and the caps in force.
    f.model.click();
    EXPECT_EQ(f.model.message(), std::nullopt);
    f.model.click();
    EXPECT_FALSE(f.model.isRecording());
    EXPECT_EQ(f.model.tooltip(), "Click, then press a new shortcut");
    EXPECT_EQ(f.model.caps(), (std::vector<std::string>{"Ctrl", "Alt", "P"}));
}

} // namespace
} // namespace quaymark
