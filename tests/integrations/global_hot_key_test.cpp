/*
 * Tests GlobalHotKey and its Shortcut value on a fake desktop back end: building a shortcut from a
 * key event, naming its keys, storing it as compact JSON bytes in defaults and the rules for
 * loading it, and the hot key's life cycle. Every test steers one FakeHotKeyBackEnd::State. Its
 * heldByOthers, installStatus, available and answersLater decide how each request fares, and its
 * calls, ours and answer show what the hot key did. setUp registers the stored shortcut or falls
 * back to the default for the run, update swaps keys and saves only what the desktop accepts, and
 * Pause drops the key until the last pause ends.
 */
#include "platform/linux/global_hot_key.h"

#include "async/manual_executor.h"
#include "platform/defaults.h"
#include "platform/key_table.h"
#include "support/fake_hot_key_back_end.h"

#include <gtest/gtest.h>

namespace quaymark {

namespace {

using Shortcut = GlobalHotKey::Shortcut;
using Lines = std::vector<std::string>;

// Modifier bits of the key events as qt_key names them. keypad is an extra event flag that
// fromEvent must ignore.
constexpr uint32_t ctrl = qt_key::controlModifier;
constexpr uint32_t alt = qt_key::altModifier;
constexpr uint32_t shift = qt_key::shiftModifier;
constexpr uint32_t super = qt_key::metaModifier;
constexpr uint32_t keypad = 0x20000000;

// A saved shortcut lives in defaults as byte data, not as a string value.
Defaults::Data bytes(std::string_view text) {
    return Defaults::Data(text.begin(), text.end());
}

TEST(ShortcutFromEvent, ModifierRuleLabelsAndGlyphOrder) {
    struct Case {
        const char* label;
        KeyEvent event;
        std::optional<Shortcut> expected;
    };
    // In the expected masks Ctrl gives 0x100, Shift 0x200, Alt 0x800 and Super 0x1000, so all four
    // give 0x1B00. The display puts ⌘ for Ctrl and ⌃ for Super, in the order ⌃⌥⇧⌘.
    const Case cases[] = {
        {"Ctrl+Space", {qt_key::space, ctrl, " "}, Shortcut{49, 0x100, "⌘Space"}},
        {"every modifier", {'K', super | alt | shift | ctrl, "k"}, Shortcut{40, 0x1B00, "⌃⌥⇧⌘K"}},
        {"Alt+Tab", {qt_key::tab, alt, "\t"}, Shortcut{48, 0x800, "⌥⇥"}},
        {"Ctrl+Return", {qt_key::returnKey, ctrl, "\r"}, Shortcut{36, 0x100, "⌘↩"}},
        {"Shift+Tab arrives as its own key", {0x01000002, shift | ctrl, ""}, Shortcut{48, 0x300, "⇧⌘⇥"}},
        {"shifted symbol keeps its key", {'!', shift | ctrl, "!"}, Shortcut{18, 0x300, "⇧⌘!"}},
        {"Super alone counts", {'P', super, "p"}, Shortcut{35, 0x1000, "⌃P"}},
        {"keypad flag ignored", {'1', ctrl | keypad, "1"}, Shortcut{18, 0x100, "⌘1"}},
        {"upper case of the whole text", {'S', ctrl, "ß"}, Shortcut{1, 0x100, "⌘SS"}},
        {"Shift alone", {'A', shift, "A"}, std::nullopt},
        {"no modifier", {'A', 0, "a"}, std::nullopt},
        {"Escape without modifier", {qt_key::escape, 0, "\x1b"}, std::nullopt},
        {"key that types nothing", {0x01000030, ctrl, ""}, std::nullopt},
        {"key outside the table", {0x01000040 /* F17 */, ctrl, "x"}, std::nullopt},
    };
    // A shortcut needs a modifier besides Shift and a key in the table. A key without a glyph must
    // type text: 0x01000030 is in the table but types nothing, while Shift+Tab's own key code
    // still gives key 48 and ⇥. The text is upper-cased whole, so ß becomes SS.
    for (const auto& c : cases) {
        EXPECT_EQ(Shortcut::fromEvent(c.event), c.expected) << c.label;
    }
}

// The caps name the keys of a PC keyboard, from the key code and the mask alone.
TEST(ShortcutCaps, PcKeysInTheirOrderWhateverTheStoredText) {
    struct Case {
        Shortcut shortcut;
        std::vector<std::string> caps;
        std::string text;
    };
    const Case cases[] = {
        {Shortcut::defaultShortcut(), {"Ctrl", "Alt", "P"}, "Ctrl+Alt+P"},
        {{40, 0x1B00, "⌃⌥⇧⌘K"}, {"Ctrl", "Alt", "Shift", "Super", "K"}, "Ctrl+Alt+Shift+Super+K"},
        {{49, 0x1000, ""}, {"Super", "Space"}, "Super+Space"},
        {{48, 0x800, "⌥⇥"}, {"Alt", "Tab"}, "Alt+Tab"},
        {{36, 0x100, "a display that runs on and on"}, {"Ctrl", "Enter"}, "Ctrl+Enter"},
        {{121, 0x300, "⇧⌘?"}, {"Ctrl", "Shift", "Page Down"}, "Ctrl+Shift+Page Down"},
        {{111, 0x100, "⌘F12"}, {"Ctrl", "F12"}, "Ctrl+F12"},
        {{42, 0x100, "⌘\\"}, {"Ctrl", "\\"}, "Ctrl+\\"},
        {{18, 0x300, "⇧⌘!"}, {"Ctrl", "Shift", "1"}, "Ctrl+Shift+1"},
    };
    // Caps run Ctrl, Alt, Shift, Super, then the key, and text joins the same names with +. A
    // shifted key is named by its plain cap, so key 18 with Shift reads 1, not !.
    for (const auto& c : cases) {
        EXPECT_EQ(c.shortcut.caps(), c.caps) << c.text;
        EXPECT_EQ(c.shortcut.text(), c.text);
        EXPECT_TRUE(c.shortcut.isGlobal()) << c.text;
    }
    // isGlobal fails for Shift alone (0x200) and for key 10, which qtKeyForKeyCode does not map.
    // Every case in the loop above passes it.
    EXPECT_FALSE((Shortcut{35, 0x200, "⇧P"}.isGlobal()));
    EXPECT_FALSE((Shortcut{10, 0x100, "⌘§"}.isGlobal()));
}

TEST(ShortcutStoredForm, DefaultIsWrittenCompactInMemberOrder) {
    // 2304 is 0x900, Ctrl plus Alt, written in decimal in the stored form.
    EXPECT_EQ(Shortcut::defaultShortcut().json(), R"({"keyCode":35,"carbonModifiers":2304,"display":"⌥⌘P"})");
    // The largest 32-bit key code and a display with a quote, a slash and a backslash survive the
    // JSON round trip. fromJson itself keeps this shortcut, though loading the same key from
    // defaults falls back below.
    Shortcut odd{4294967295u, 0, "⌘\"/\\"};
    EXPECT_EQ(Shortcut::fromJson(odd.json()), odd);
}

TEST(ShortcutStoredForm, LoadRules) {
    const Shortcut fallback = Shortcut::defaultShortcut();
    struct Case {
        const char* label;
        std::optional<Defaults::Value> stored;
        Shortcut expected;
    };
    // The "text instead of data" case stores the same JSON as a string value and must fall back.
    auto data = [](std::string_view text) { return Defaults::dataValue(bytes(text)); };
    // Member order, extra members and the display's length or emptiness don't matter. A missing
    // member, a wrong type, a negative or fractional key code, one above 4294967295, or a shortcut
    // that isn't global all give the default.
    const Case cases[] = {
        {"absent", std::nullopt, fallback},
        {"valid", data(R"({"keyCode":49,"carbonModifiers":256,"display":"⌘Space"})"), {49, 256, "⌘Space"}},
        {"members in another order, extra member",
         data(R"({"display":"⌘K","extra":1,"carbonModifiers":256,"keyCode":40})"),
         {40, 256, "⌘K"}},
        {"display kept as stored, long or empty",
         data(R"({"keyCode":40,"carbonModifiers":4096,"display":"a very long display text indeed"})"),
         {40, 4096, "a very long display text indeed"}},
        {"empty display", data(R"({"keyCode":40,"carbonModifiers":2048,"display":""})"), {40, 2048, ""}},
        // A plain key would be taken from every app.
        {"no modifier", data(R"({"keyCode":35,"carbonModifiers":0,"display":"P"})"), fallback},
        {"Shift alone", data(R"({"keyCode":35,"carbonModifiers":512,"display":"⇧P"})"), fallback},
        {"key outside the table", data(R"({"keyCode":4294967295,"carbonModifiers":256,"display":"⌘?"})"),
         fallback},
        {"text instead of data", R"({"keyCode":49,"carbonModifiers":256,"display":"⌘Space"})", fallback},
        {"not JSON", data("{"), fallback},
        {"not an object", data("[49,256,\"x\"]"), fallback},
        {"member missing", data(R"({"keyCode":49,"display":"⌘Space"})"), fallback},
        {"negative", data(R"({"keyCode":-1,"carbonModifiers":256,"display":"x"})"), fallback},
        {"too large", data(R"({"keyCode":4294967296,"carbonModifiers":256,"display":"x"})"), fallback},
        {"fraction", data(R"({"keyCode":49.5,"carbonModifiers":256,"display":"x"})"), fallback},
        {"number as text", data(R"({"keyCode":"49","carbonModifiers":256,"display":"x"})"), fallback},
        {"display not text", data(R"({"keyCode":49,"carbonModifiers":256,"display":7})"), fallback},
        {"display null", data(R"({"keyCode":49,"carbonModifiers":256,"display":null})"), fallback},
    };
    for (const auto& c : cases) {
        InMemoryDefaults defaults;
        if (c.stored) defaults.set(GlobalHotKey::defaultsKey, *c.stored);
        ManualExecutor executor;
        test::FakeHotKeyBackEnd::State desktop;
        // A null log callback is accepted, and current() already reflects the stored value without
        // setUp.
        GlobalHotKey hotKey(defaults, executor, std::make_unique<test::FakeHotKeyBackEnd>(desktop), nullptr);
        EXPECT_EQ(hotKey.current(), c.expected) << c.label;
        // Reading never writes back.
        EXPECT_EQ(defaults.object(GlobalHotKey::defaultsKey), c.stored) << c.label;
    }
}

// A hot key on a fake desktop, with its log collected.
struct HotKeyFixture : ::testing::Test {
    InMemoryDefaults defaults;
    ManualExecutor executor;
    test::FakeHotKeyBackEnd::State desktop;
    Lines log;
    // The back end is built over desktop, so the test can still steer and inspect it after
    // GlobalHotKey owns it. Each log line is copied into log.
    GlobalHotKey hotKey{defaults, executor, std::make_unique<test::FakeHotKeyBackEnd>(desktop),
                        [this](std::string_view line) { log.emplace_back(line); }};

    // Saves a shortcut in its stored byte form, as a user's earlier choice would be before setUp.
    void store(const Shortcut& shortcut) {
        defaults.setData(GlobalHotKey::defaultsKey, bytes(shortcut.json()));
    }
    std::optional<Defaults::Data> stored() const { return defaults.data(GlobalHotKey::defaultsKey); }
};

using HotKeySetUp = HotKeyFixture;

TEST_F(HotKeySetUp, StoredShortcutBusyFallsBackToTheDefaultForThisRun) {
    const Shortcut chosen{49, 0x100, "⌘Space"};
    store(chosen);
    desktop.heldByOthers = {"⌘Space"};
    // With installStatus set to -50 the install step fails; setUp only logs it and still goes on
    // to register.
    desktop.installStatus = -50;

    hotKey.setUp();
    // The second setUp adds no calls and no log lines, as the expected lists show.
    hotKey.setUp();

    // The busy stored shortcut gives way to the default for this run only. The saved bytes are
    // left as they were, so the next run tries the choice again.
    EXPECT_EQ(hotKey.current(), Shortcut::defaultShortcut());
    EXPECT_EQ(desktop.ours, "⌥⌘P");
    EXPECT_EQ(stored(), bytes(chosen.json()));
    EXPECT_EQ(log, (Lines{"hotkey: setting up Ctrl+Space", "hotkey: InstallEventHandler failed: -50",
                          "hotkey: couldn't register Ctrl+Space: -9878", "hotkey: registered Ctrl+Alt+P"}));
    EXPECT_EQ(desktop.calls, (Lines{"install", "register ⌘Space", "register ⌥⌘P"}));
}

TEST_F(HotKeySetUp, NeitherShortcutFreeLeavesNoHotKey) {
    desktop.heldByOthers = {"⌥⌘P"};
    hotKey.setUp();
    EXPECT_FALSE(desktop.ours);
    EXPECT_EQ(log.back(), "hotkey: couldn't register Ctrl+Alt+P: -9878");
    // With nothing stored, the default is both the first try and the fallback, so its failure is
    // logged twice. A failure saves nothing.
    EXPECT_EQ(std::count(log.begin(), log.end(), log.back()), 2);
    EXPECT_FALSE(stored());
}

TEST_F(HotKeySetUp, PressFiresOnALaterTurnOfTheMainLoop) {
    int presses = 0;
    hotKey.onPress = [&] { ++presses; };
    hotKey.setUp();
    desktop.pressed();
    // The desktop's press is posted to the executor instead of calling onPress inside the back
    // end's callback.
    EXPECT_EQ(presses, 0);
    executor.runReady();
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(log.back(), "hotkey: pressed");
}

TEST(HotKeyPress, PostedPressOutlivingTheHotKeyDoesNothing) {
    InMemoryDefaults defaults;
    ManualExecutor executor;
    test::FakeHotKeyBackEnd::State desktop;
    int presses = 0;
    {
        GlobalHotKey hotKey(defaults, executor, std::make_unique<test::FakeHotKeyBackEnd>(desktop), nullptr);
        hotKey.onPress = [&] { ++presses; };
        hotKey.setUp();
        desktop.pressed();
    }
    // The press was posted while the hot key lived; running it after destruction must not reach
    // onPress.
    executor.runReady();
    EXPECT_EQ(presses, 0);
}

using HotKeyUpdate = HotKeyFixture;

TEST_F(HotKeyUpdate, SuccessRegistersSavesAndReplaces) {
    hotKey.setUp();
    const Shortcut next{40, 0x1B00, "⌃⌥⇧⌘K"};
    EXPECT_TRUE(hotKey.update(next));
    EXPECT_EQ(hotKey.current(), next);
    EXPECT_EQ(desktop.ours, "⌃⌥⇧⌘K");
    // 6912 is 0x1B00, all four modifiers.
    EXPECT_EQ(stored(), bytes(R"({"keyCode":40,"carbonModifiers":6912,"display":"⌃⌥⇧⌘K"})"));
}

TEST_F(HotKeyUpdate, RefusalRegistersTheOldOneAgainAndChangesNothing) {
    const Shortcut chosen{49, 0x100, "⌘Space"};
    store(chosen);
    hotKey.setUp();
    desktop.heldByOthers = {"⌥⇥"};
    // Calls are cleared so that only update's own traffic is checked. It unregisters, tries the
    // new key, and on refusal registers the old one again.
    desktop.calls.clear();

    EXPECT_FALSE(hotKey.update({48, 0x800, "⌥⇥"}));
    EXPECT_EQ(hotKey.current(), chosen);
    EXPECT_EQ(desktop.ours, "⌘Space");
    EXPECT_EQ(stored(), bytes(chosen.json()));
    EXPECT_EQ(desktop.calls, (Lines{"unregister", "register ⌥⇥", "register ⌘Space"}));
}

TEST_F(HotKeyUpdate, RecordingTheShortcutInForceSucceeds) {
    hotKey.setUp();
    // Recording the shortcut already in force still succeeds and writes it to defaults.
    EXPECT_TRUE(hotKey.update(Shortcut::defaultShortcut()));
    EXPECT_EQ(desktop.ours, "⌥⌘P");
    EXPECT_EQ(stored(), bytes(Shortcut::defaultShortcut().json()));
}

TEST_F(HotKeyUpdate, BeforeSetUpNothingIsUnregistered) {
    // Before setUp no key of ours exists, so update registers without unregistering.
    EXPECT_TRUE(hotKey.update({40, 0x100, "⌘K"}));
    EXPECT_EQ(desktop.calls, (Lines{"register ⌘K"}));
}

// A desktop that answers later (the portal, which may ask the user first): the shortcut counts
// as registered meanwhile, and a refusal leaves what a refusal at once would have.
TEST_F(HotKeyUpdate, ADesktopThatAnswersLaterIsTrustedUntilItRefuses) {
    const Shortcut chosen{49, 0x100, "⌘Space"};
    const Shortcut next{40, 0x100, "⌘K"};
    store(chosen);
    desktop.answersLater = true;
    hotKey.setUp();
    // With answersLater, a register call leaves an answer callback; calling it delivers the
    // desktop's verdict.
    ASSERT_TRUE(desktop.answer);
    desktop.answer();
    EXPECT_EQ(log.back(), "hotkey: registered Ctrl+Space");

    // Granted after a while: kept and saved.
    EXPECT_TRUE(hotKey.update(next));
    // update reports success and saves before the desktop has answered.
    EXPECT_EQ(hotKey.current(), next);
    EXPECT_EQ(stored(), bytes(next.json()));
    desktop.answer();
    EXPECT_EQ(desktop.ours, "⌘K");
    EXPECT_EQ(stored(), bytes(next.json()));

    // Refused after a while: the one before comes back, registered and saved.
    desktop.heldByOthers = {"⌥⇥"};
    desktop.calls.clear();
    // The later refusal still returns true at first. When the answer comes, current and the saved
    // bytes stay at ⌘K and ⌘K is requested again, which waits for its own answer.
    EXPECT_TRUE(hotKey.update({48, 0x800, "⌥⇥"}));
    desktop.answer();
    EXPECT_EQ(hotKey.current(), next);
    EXPECT_EQ(stored(), bytes(next.json()));
    EXPECT_EQ(desktop.calls, (Lines{"unregister", "register ⌥⇥", "register ⌘K"}));
    EXPECT_EQ(log.back(), "hotkey: asked the desktop for Ctrl+K");
    desktop.answer();
    EXPECT_EQ(desktop.ours, "⌘K");
    EXPECT_EQ(log.back(), "hotkey: registered Ctrl+K");
}

// Views that show the keys hear of each change of the shortcut in force, and of nothing else.
TEST_F(HotKeyUpdate, ObserversHearEachChangeOfTheShortcutInForce) {
    const Shortcut next{40, 0x100, "⌘K"};
    const Shortcut busy{48, 0x800, "⌥⇥"};
    std::vector<std::string> heard;
    auto watch = hotKey.observeShortcut([&] { heard.push_back(hotKey.current().display); });
    hotKey.setUp();
    EXPECT_TRUE(hotKey.update(next));
    // Updating to the shortcut already in force is no change, so nothing is heard.
    EXPECT_TRUE(hotKey.update(next));
    desktop.heldByOthers = {"⌥⇥"};
    // A refusal at once leaves the shortcut in force unchanged and is not heard.
    EXPECT_FALSE(hotKey.update(busy));
    desktop.answersLater = true;
    // Acceptance pending an answer is heard as a change to ⌥⇥, and the later refusal as a change
    // back to ⌘K.
    EXPECT_TRUE(hotKey.update(busy));
    desktop.answer(); // refused after a while: the one before comes back
    EXPECT_EQ(heard, (std::vector<std::string>{"⌘K", "⌥⇥", "⌘K"}));
}

// The views hear whether the desktop took the shortcut in force, and a recorder learns why a new
// one was refused: another app holds it, or nothing on this desktop grabs keys at all.
TEST(HotKeyRegistrationState, FollowsWhatTheDesktopMadeOfEachRequest) {
    using R = HotKeyRegistration;
    struct Case {
        const char* what;
        bool available;
        std::set<std::string> heldByOthers;
        bool answersLater;
        R afterSetUp;
        R recorded; // what recording Ctrl+K comes to
        R afterRecording;
    };
    const Case cases[] = {
        {"free keys", true, {}, false, R::registered, R::registered, R::registered},
        {"the new key held elsewhere", true, {"⌘K"}, false, R::registered, R::taken, R::registered},
        {"every key held elsewhere", true, {"⌥⌘P", "⌘K"}, false, R::taken, R::taken, R::taken},
        {"refused after a while", true, {"⌥⌘P", "⌘K"}, true, R::taken, R::registered, R::taken},
        {"no shortcut service", false, {}, false, R::noService, R::noService, R::noService},
    };
    for (const auto& c : cases) {
        InMemoryDefaults defaults;
        ManualExecutor executor;
        // available false is the no-shortcut-service case; heldByOthers and answersLater set the
        // fake desktop as in the fixture.
        test::FakeDesktopHotKey f(
            defaults, executor,
            {.heldByOthers = c.heldByOthers, .answersLater = c.answersLater, .available = c.available});
        std::vector<R> heard;
        auto watch = f.hotKey.registration.observe([&] { heard.push_back(f.hotKey.registration.get()); });
        EXPECT_EQ(f.hotKey.registration.get(), R::pending) << c.what;
        f.hotKey.setUp();
        // Answers are drained until none is left, because a refusal can send a fallback request
        // that waits for an answer of its own.
        while (f.desktop.answer)
            f.desktop.answer();
        EXPECT_EQ(f.hotKey.registration.get(), c.afterSetUp) << c.what;
        EXPECT_EQ(heard.back(), c.afterSetUp) << c.what;
        // update's result carries why a recording failed, taken or noService, while registration
        // keeps the state of the shortcut in force. In the later-answer case the pending request
        // first counts as registered.
        EXPECT_EQ(f.hotKey.update({40, 0x100, "⌘K"}).registration, c.recorded) << c.what;
        while (f.desktop.answer)
            f.desktop.answer();
        EXPECT_EQ(f.hotKey.registration.get(), c.afterRecording) << c.what;
    }
}

TEST_F(HotKeySetUp, AStoredShortcutRefusedLaterFallsBackToTheDefaultForThisRun) {
    const Shortcut chosen{49, 0x100, "⌘Space"};
    store(chosen);
    desktop.heldByOthers = {"⌘Space"};
    desktop.answersLater = true;
    hotKey.setUp();
    // The first answer refuses ⌘Space, so current becomes the default and a request for it goes
    // out; the second answer grants it.
    desktop.answer();
    EXPECT_EQ(hotKey.current(), Shortcut::defaultShortcut());
    EXPECT_EQ(stored(), bytes(chosen.json()));
    desktop.answer();
    EXPECT_EQ(desktop.ours, "⌥⌘P");
    EXPECT_EQ(log.back(), "hotkey: registered Ctrl+Alt+P");
}

using HotKeyPause = HotKeyFixture;

// Paused, the desktop holds no key of ours, so the key in force reaches a recorder.
TEST_F(HotKeyPause, DropsTheKeyUntilTheLastPauseEnds) {
    hotKey.setUp();
    desktop.calls.clear();
    {
        GlobalHotKey::Pause recorder(hotKey);
        EXPECT_FALSE(desktop.ours);
        {
            GlobalHotKey::Pause another(hotKey);
            EXPECT_TRUE(hotKey.isPaused());
        }
        EXPECT_FALSE(desktop.ours) << "one recorder still waits";
    }
    EXPECT_FALSE(hotKey.isPaused());
    EXPECT_EQ(desktop.ours, "⌥⌘P");
    // Only the outermost pause unregisters and only the last resume registers again, giving just
    // these two calls.
    EXPECT_EQ(desktop.calls, (Lines{"unregister", "register ⌥⌘P"}));
    EXPECT_EQ(log.back(), "hotkey: registered Ctrl+Alt+P");
    hotKey.resume(); // unmatched: nothing
    EXPECT_EQ(desktop.calls.size(), 2u);
}

TEST(HotKeyPauseUpdate, ARecordingThatEndsInUpdateKeepsTheNewKey) {
    struct Case {
        const char* what;
        Shortcut recorded;
        std::set<std::string> heldByOthers;
        bool saved;
        std::string inForce;
    };
    const std::vector<Case> cases = {
        {"the key in force again", Shortcut::defaultShortcut(), {}, true, "⌥⌘P"},
        {"a new key", {40, 0x100, "⌘K"}, {}, true, "⌘K"},
        {"a key another app holds", {40, 0x100, "⌘K"}, {"⌘K"}, false, "⌥⌘P"},
    };
    for (const auto& c : cases) {
        InMemoryDefaults defaults;
        ManualExecutor executor;
        test::FakeDesktopHotKey f(defaults, executor);
        f.hotKey.setUp();
        f.desktop.heldByOthers = c.heldByOthers;
        {
            GlobalHotKey::Pause recorder(f.hotKey);
            // Whether update succeeds or fails during the pause, the pause's end registers the key
            // then in force. In every case here the last call is its register.
            EXPECT_EQ(bool(f.hotKey.update(c.recorded)), c.saved) << c.what;
        }
        EXPECT_EQ(f.desktop.ours, c.inForce) << c.what;
        EXPECT_EQ(f.hotKey.current().display, c.inForce) << c.what;
        EXPECT_EQ(f.desktop.calls.back(), "register " + c.inForce) << c.what;
    }
}

TEST_F(HotKeyPause, AKeyThatWasNeverRegisteredIsNotTriedAgain) {
    desktop.heldByOthers = {"⌥⌘P"};
    hotKey.setUp();
    // The default was refused, so no key of ours is registered. Opening and closing a pause must
    // then make no unregister or register call.
    desktop.calls.clear();
    { GlobalHotKey::Pause recorder(hotKey); }
    { GlobalHotKey::Pause beforeSetUp(hotKey); }
    EXPECT_TRUE(desktop.calls.empty()) << desktop.calls.front();
}

TEST(KeyTable, TranslatesKeysAndModifiersBothWays) {
    struct Case {
        uint32_t keyCode;
        int qtKey;
        uint32_t keysym;
    };
    // Each row holds a key code, its key-event key and its keysym, and each is checked against the
    // others through the table.
    const Case cases[] = {{35, 'P', 'p'},
                          {0, 'A', 'a'},
                          {49, qt_key::space, ' '},
                          {48, qt_key::tab, 0xff09},
                          {36, qt_key::returnKey, 0xff0d},
                          {18, '1', '1'},
                          {122, 0x01000030, 0xffbe},
                          {53, qt_key::escape, 0xff1b}};
    for (const auto& c : cases) {
        EXPECT_EQ(keyCodeForQtKey(c.qtKey), c.keyCode) << c.keyCode;
        EXPECT_EQ(qtKeyForKeyCode(c.keyCode), c.qtKey) << c.keyCode;
        EXPECT_EQ(keysymForKeyCode(c.keyCode), c.keysym) << c.keyCode;
    }
    EXPECT_FALSE(qtKeyForKeyCode(10)); // the ISO section key has no US counterpart
    // 0x900 is 0x100 plus 0x800, Ctrl and Alt, and 0x1B00 adds Shift and Super.
    EXPECT_EQ(qtModifiersFromCarbon(0x900), ctrl | alt);
    EXPECT_EQ(qtModifiersFromCarbon(0x1B00), ctrl | alt | shift | super);
    EXPECT_EQ(eventFlagsFromQt(ctrl | alt | shift | super), 0x1E0000u);
}

} // namespace

} // namespace quaymark
