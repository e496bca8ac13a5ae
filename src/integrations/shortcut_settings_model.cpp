#include "integrations/shortcut_settings_model.h"

#include "integrations/key_table.h"

namespace quaymark {

ShortcutSettingsModel::ShortcutSettingsModel(GlobalHotKey& hotKey)
    : hotKey_(hotKey), caps_(hotKey.current().caps()) {}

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
    if (hotKey_.update(*shortcut))
        caps_ = shortcut->caps();
    else
        message_ = shortcut->text() + conflictSuffix;
    stopRecording();
    return true;
}

} // namespace quaymark
