#pragma once

#include "async/observed.h"
#include "platform/hot_key_back_end.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quaymark {

class Defaults;
class Executor;

// A key press as a recorder sees it: the Qt key and modifiers, and the key's characters with
// modifiers other than Shift ignored (empty when the key types nothing).
struct KeyEvent {
    int qtKey = 0;
    uint32_t qtModifiers = 0;
    std::string characters;
};

// One line per message on standard error.
LogSink standardErrorLog();

class GlobalHotKey {
  public:
    struct Shortcut : HotKeyCombination {
        bool operator==(const Shortcut&) const = default;

        // Nothing when the event cannot be a global shortcut: none of Ctrl, Alt or Super held
        // (Shift alone never counts), or a key without a label or outside the key table.
        static std::optional<Shortcut> fromEvent(const KeyEvent& event);
        // ⌥⌘P: Ctrl+Alt+P here.
        static Shortcut defaultShortcut();
        // True when Ctrl, Alt or Super is held and the key is in the key table: what a recorder
        // could have made. Any other stored shortcut would take a plain key from every app.
        bool isGlobal() const;
        // The keys as a PC keyboard names them, made from the key code and the modifiers (never
        // from `display`, which keeps the stored form): Ctrl, Alt, Shift, Super, then the key.
        std::vector<std::string> caps() const;
        // The same keys joined with "+", as in "Ctrl+Alt+P".
        std::string text() const;
        // Compact JSON with the members in their fixed order.
        std::string json() const;
        // Nothing unless all three members are there with the right types and ranges.
        static std::optional<Shortcut> fromJson(std::string_view text);
    };

    using BackEnd = HotKeyBackEnd;

    static constexpr const char* defaultsKey = "hotKey";

    GlobalHotKey(Defaults& defaults, Executor& executor, std::unique_ptr<BackEnd> backEnd,
                 LogSink log = standardErrorLog());
    GlobalHotKey(const GlobalHotKey&) = delete;
    GlobalHotKey& operator=(const GlobalHotKey&) = delete;
    ~GlobalHotKey();

    // Called on every press; set once at start-up, before setUp().
    std::function<void()> onPress;

    // The back end is chosen once the desktop's services are known; before setUp() only.
    void setBackEnd(std::unique_ptr<BackEnd> backEnd);
    bool didSetUp() const { return didSetUp_; }

    // The shortcut in force, or the one last chosen; loaded on first use.
    const Shortcut& current();
    // Runs after current() changed: a new shortcut saved, or the one before it given back.
    [[nodiscard]] Subscription observeShortcut(std::function<void()> onChange) const {
        return changes_.observe(std::move(onChange));
    }
    // Whether the desktop took the shortcut in force, as of the last registration: views promise
    // the keys only while it is registered (or not asked yet).
    OwnedObserved<GlobalHotKey, HotKeyRegistration> registration{HotKeyRegistration::pending};

    // Installs the back end and registers the stored shortcut, else the default for this run.
    // Runs once; later calls do nothing.
    void setUp();
    // What update() made of a new shortcut: registered, or why not. True when registered.
    struct Outcome {
        HotKeyRegistration registration;
        explicit operator bool() const { return registration == HotKeyRegistration::registered; }
    };
    // Replaces the registration; registered when the new shortcut is registered and saved. On
    // failure the old one is registered again and nothing changes. Where the desktop answers
    // later, the new shortcut counts as registered until it refuses; then the old one comes back.
    Outcome update(const Shortcut& shortcut);

    // While a recorder waits for a key, the shortcut in force must reach it instead of firing: the
    // registration is dropped until the last pause ends, then made again. A shortcut saved by
    // update() meanwhile is the one made again.
    void pause();
    void resume();
    bool isPaused() const { return pauses_ > 0; }
    // Holds the hot key paused for as long as it lives.
    class Pause {
      public:
        explicit Pause(GlobalHotKey& hotKey) : hotKey_(hotKey) { hotKey_.pause(); }
        ~Pause() { hotKey_.resume(); }
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

      private:
        GlobalHotKey& hotKey_;
    };

    // The stored shortcut, or the default when it is missing, unreadable or not global; writes
    // nothing.
    Shortcut loadCurrent() const;
    bool registerShortcut(const Shortcut& shortcut);
    void fire();

  private:
    // Registers without telling the views: what became of it.
    HotKeyRegistration attempt(const Shortcut& shortcut);
    void log(const std::string& message);
    void listenForAnswers();
    // A registration that waited was answered.
    void answered(int status);
    void save(const Shortcut& shortcut);
    void setCurrent(const Shortcut& shortcut);

    Defaults& defaults_;
    Executor& executor_;
    std::unique_ptr<BackEnd> backEnd_;
    LogSink log_;
    std::optional<Shortcut> current_;
    struct Changes : ObservedBase {
        void tell() const { announce(); }
    };
    Changes changes_;
    bool registered_ = false;
    bool didSetUp_ = false;
    // The registration the desktop has yet to answer, and what to go back to when it refuses: the
    // shortcut before it and, after an update, what was saved before it.
    std::optional<Shortcut> waitingFor_;
    std::optional<Shortcut> fallback_;
    std::optional<std::optional<std::vector<uint8_t>>> savedBefore_;
    int pauses_ = 0;
    bool registerOnResume_ = false;
    // Presses already posted hold this weakly, so none reaches a destroyed hot key.
    std::shared_ptr<GlobalHotKey*> alive_;
};

} // namespace quaymark
