#include "ui/kit/widgets/qt_key_event.h"

#include <QApplication>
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
    if (holder_ || !holder) return;
    holder_ = holder;
    QCoreApplication::instance()->installEventFilter(this);
    // Losing the active window takes the focus widget with it, so this hears of both.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this] { follow(); });
    follow();
}

void KeyPressMonitor::remove() {
    if (!holder_ && !grabbed_) return;
    QCoreApplication::instance()->removeEventFilter(this);
    disconnect(std::exchange(focusWatch_, {}));
    if (grabbed_ && holder_) holder_->releaseKeyboard();
    grabbed_ = false;
    holder_ = nullptr;
}

bool KeyPressMonitor::isListening() const {
    if (!holder_ || !holder_->isVisible() || !holder_->isActiveWindow()) return false;
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == holder_ || holder_->isAncestorOf(focus));
}

void KeyPressMonitor::follow() {
    const bool take = isListening() && holder_->window()->windowType() != Qt::Popup;
    if (take == grabbed_) return;
    grabbed_ = take;
    if (take)
        holder_->grabKeyboard();
    else if (holder_)
        holder_->releaseKeyboard();
}

bool KeyPressMonitor::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
    if (!isListening()) return false;
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    handler_(keyEventFrom(*static_cast<QKeyEvent*>(event)));
    return true;
}

} // namespace quaymark
