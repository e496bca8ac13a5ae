#include "integrations/shortcut_settings_model.h"

#include "platform/key_table.h"

namespace quaymark {

ShortcutSettingsModel::ShortcutSettingsModel(GlobalHotKey& hotKey)
    : hotKey_(hotKey), caps_(hotKey.current().caps()) {}

std::string ShortcutSettingsModel::footer() const {
    if (message_) return *message_;
    const ShortcutHint keys = shortcut();
    return keys.isPromised() ? hint : keys.problem("with the button above");
}

void ShortcutSettingsModel::click() {
    if (isRecording_)
        stopRecording();
    else
        startRecording();
}

void ShortcutSettingsModel::startRecording() {
    isRecording_ = true;
    message_ = std::nullopt;
    if (!hotKeyPause_) hotKeyPause_.emplace(hotKey_);
}

void ShortcutSettingsModel::stopRecording() {
    isRecording_ = false;
    hotKeyPause_.reset();
}

bool ShortcutSettingsModel::handleKey(const KeyEvent& event) {
    if (!isRecording_) return false;
    if (keyCodeForQtKey(event.qtKey) == escapeKeyCode) {
        stopRecording();
        return true;
    }
    auto shortcut = GlobalHotKey::Shortcut::fromEvent(event);
    if (!shortcut) return true;
    if (const auto outcome = hotKey_.update(*shortcut))
        caps_ = shortcut->caps();
    else
        message_ = shortcut_texts::refusal(shortcut->text(), outcome.registration);
    stopRecording();
    return true;
}

} // namespace quaymark
