#include "integrations/qt_key_event.h"

#include <QKeyEvent>
#include <QString>

namespace quaymark {

KeyEvent keyEventFrom(const QKeyEvent& event) {
    KeyEvent key{event.key(), static_cast<uint32_t>(event.modifiers().toInt()), ""};
    if (event.key() > 0x20 && event.key() < 0x01000000) {
        char32_t code = static_cast<char32_t>(event.key());
        key.characters = QString::fromUcs4(&code, 1).toStdString();
    }
    return key;
}

} // namespace quaymark
