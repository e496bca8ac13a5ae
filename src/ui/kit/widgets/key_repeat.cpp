#include "ui/kit/widgets/key_repeat.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

namespace quaymark {

namespace {

// The last key release the app handled, watched from the first question on (that question comes
// with a hold's first press, before any of its repeats). Lives as long as the application.
class LastRelease : public QObject {
  public:
    int key = 0;
    quint64 time = 0;

    static LastRelease& watch() {
        static QPointer<LastRelease> watcher;
        if (!watcher) {
            watcher = new LastRelease;
            watcher->setParent(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(watcher);
        }
        return *watcher;
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease) {
            const auto* release = static_cast<const QKeyEvent*>(event);
            key = release->key();
            time = release->timestamp();
        }
        return false;
    }
};

} // namespace

bool isKeyRepeat(const QKeyEvent& press) {
    const LastRelease& last = LastRelease::watch();
    if (press.isAutoRepeat()) return true;
    return press.timestamp() != 0 && press.timestamp() == last.time && press.key() == last.key;
}

} // namespace quaymark
