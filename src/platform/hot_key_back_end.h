#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quaymark {

// Where hot-key log lines go. Each line begins with its category, "hotkey: ".
using LogSink = std::function<void(std::string_view line)>;

// A key combination in its stored form: the key code and modifier mask of the original desktop,
// and the text it was shown as.
struct HotKeyCombination {
    uint32_t keyCode = 0;
    uint32_t carbonModifiers = 0;
    std::string display;

    bool operator==(const HotKeyCombination&) const = default;
};

// What became of the shortcut the app asked the desktop for: not asked yet, taken (or asked and
// awaiting the desktop's answer), held by another app, or nothing on this desktop can take one.
enum class HotKeyRegistration { pending, registered, taken, noService };

// A desktop's way of grabbing one key combination. Main thread only.
class HotKeyBackEnd {
  public:
    // The desktop answers later (it may ask the user first); the status then comes through
    // answered().
    static constexpr int waiting = -1000;

    virtual ~HotKeyBackEnd() = default;
    // Prepares to receive presses, which arrive through pressed on the main thread; zero on
    // success, else a status for the log.
    virtual int install(std::function<void()> pressed) = 0;
    // Zero when the combination is now ours, `waiting` when the answer comes later; any other
    // value is a status for the log.
    virtual int registerShortcut(const HotKeyCombination& shortcut) = 0;
    virtual void unregisterShortcut() = 0;
    // False where nothing on this desktop grabs keys for an app: every registration fails, and
    // no other combination would fare better.
    virtual bool isAvailable() const { return true; }

    // Set by the hot key: a registration that answered `waiting` reports its status here once,
    // on a later turn of the main loop, unless another registration or unregistering came first.
    std::function<void(int status)> answered;
};

} // namespace quaymark
