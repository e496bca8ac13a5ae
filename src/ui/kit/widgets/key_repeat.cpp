#include "ui/kit/widgets/key_repeat.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace quaymark {

namespace {

// Sees each key event of the platform once, as it reaches its window, before any widget does.
class RepeatMender : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !event->spontaneous() ||
            !receiver->isWindowType())
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (type == QEvent::KeyRelease) {
            releasedKey_ = key->key();
            releasedAt_ = key->timestamp();
            return false;
        }
        // A time of 0 is no time at all (events made by hand carry none).
        if (key->isAutoRepeat() || key->timestamp() == 0 || key->timestamp() != releasedAt_ ||
            key->key() != releasedKey_)
            return false;
        QKeyEvent repeat(QEvent::KeyPress, key->key(), key->modifiers(), key->nativeScanCode(),
                         key->nativeVirtualKey(), key->nativeModifiers(), key->text(), true, key->count(),
                         key->device());
        repeat.setTimestamp(key->timestamp());
        QCoreApplication::sendEvent(receiver, &repeat);
        event->setAccepted(repeat.isAccepted());
        return true;
    }

  private:
    int releasedKey_ = 0;
    quint64 releasedAt_ = 0;
};

} // namespace

void mendKeyRepeats(QCoreApplication& app) {
    app.installEventFilter(new RepeatMender(&app));
}

} // namespace quaymark
