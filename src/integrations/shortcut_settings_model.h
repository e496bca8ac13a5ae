#pragma once

#include "platform/linux/global_hot_key.h"
#include "ui/kit/shortcut_hint.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quaymark {

// The settings window's Shortcut tab: the recorder and its own message, which
// never reaches the store. Main thread only.
class ShortcutSettingsModel {
  public:
    static constexpr const char* label = "Open the tray panel";
    static constexpr const char* recordingText = "Press a shortcut\u2026";
    static constexpr const char* hint = "Works from any app. Use Ctrl, Alt or Super with a key.";
    static constexpr const char* noShortcutText = "No shortcut";

    explicit ShortcutSettingsModel(GlobalHotKey& hotKey);

    bool isRecording() const { return isRecording_; }
    // The key caps; changed only by a successful recording here.
    const std::vector<std::string>& caps() const { return caps_; }
    // The keys and whether the desktop took them, as of now.
    ShortcutHint shortcut() const { return {caps_, hotKey_.registration.get()}; }
    // The button shows the caps, or this text: while recording, or where the keys do not work.
    bool showsCaps() const { return !isRecording_ && shortcut().isPromised(); }
    std::string buttonText() const { return isRecording_ ? recordingText : noShortcutText; }
    const std::optional<std::string>& message() const { return message_; }
    // The message when there is one, else why the keys do not work, else the hint; all but the
    // hint are drawn as a warning.
    std::string footer() const;
    bool footerIsWarning() const { return message_ || !shortcut().isPromised(); }
    std::string tooltip() const { return isRecording_ ? "Esc cancels" : "Click, then press a new shortcut"; }

    // The button: starts or stops recording.
    void click();
    void startRecording();
    void stopRecording();
    // One key press while recording: true when it was consumed (every key is,
    // while recording).
    bool handleKey(const KeyEvent& event);

  private:
    GlobalHotKey& hotKey_;
    bool isRecording_ = false;
    // While recording, the key in force must reach the recorder rather than open the panel.
    std::optional<GlobalHotKey::Pause> hotKeyPause_;
    std::vector<std::string> caps_;
    std::optional<std::string> message_;
};

} // namespace quaymark
