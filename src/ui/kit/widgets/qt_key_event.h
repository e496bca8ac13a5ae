#pragma once

#include "platform/linux/global_hot_key.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QKeyEvent;

namespace quaymark {

// A recorder's view of a key press: the key's own character for a printable key, nothing for
// keys that type nothing.
KeyEvent keyEventFrom(const QKeyEvent& event);

// While installed, the key presses of `holder` go to the handler and no further; shortcuts are
// claimed first, so none (Ctrl+Q) acts on the key. It listens only while holder's window is the
// active window and the focus is in `holder`: a key typed anywhere else, in another of the app's
// windows or in another program, is none of its business. Removed when it goes.
class KeyPressMonitor : public QObject {
  public:
    explicit KeyPressMonitor(std::function<void(const KeyEvent&)> handler, QObject* parent = nullptr);
    ~KeyPressMonitor() override;
    // While it listens, `holder` takes the whole keyboard (on X11), so that a combination another
    // program holds comes here too and can be told taken, rather than go to that program; the
    // keyboard is let go the moment the window stops being active or the focus leaves `holder`,
    // and taken again when both come back. A popup's window holds the keyboard already.
    void install(QWidget* holder);
    void remove();
    bool isListening() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Takes or lets go of the keyboard as the window and the focus now stand.
    void follow();

    std::function<void(const KeyEvent&)> handler_;
    QPointer<QWidget> holder_;
    bool grabbed_ = false;
    QMetaObject::Connection focusWatch_;
};

} // namespace quaymark
