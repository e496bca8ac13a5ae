#include "ui/kit/widgets/qt_key_event.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QString>

#include <utility>

namespace quaymark {

KeyEvent keyEventFrom(const QKeyEvent& event) {
    KeyEvent key{event.key(), static_cast<uint32_t>(event.modifiers().toInt()), ""};
    if (event.key() > 0x20 && event.key() < 0x01000000) {
        char32_t code = static_cast<char32_t>(event.key());
        key.characters = QString::fromUcs4(&code, 1).toStdString();
    }
    return key;
}

KeyPressMonitor::KeyPressMonitor(std::function<void(const KeyEvent&)> handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {}

KeyPressMonitor::~KeyPressMonitor() {
    remove();
}

void KeyPressMonitor::install(QWidget* holder) {
    if (installed_) return;
    QCoreApplication::instance()->installEventFilter(this);
    installed_ = true;
    if (holder && holder->window()->windowType() != Qt::Popup) {
        holder_ = holder;
        holder->grabKeyboard();
    }
}

void KeyPressMonitor::remove() {
    if (!installed_) return;
    QCoreApplication::instance()->removeEventFilter(this);
    installed_ = false;
    if (holder_) std::exchange(holder_, nullptr)->releaseKeyboard();
}

bool KeyPressMonitor::eventFilter(QObject*, QEvent* event) {
    if (!installed_) return false;
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (event->type() != QEvent::KeyPress) return false;
    handler_(keyEventFrom(*static_cast<QKeyEvent*>(event)));
    return true;
}

} // namespace quaymark
