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

// While installed, every key press of the app goes to the handler and no further; shortcuts are
// claimed first, so none (Ctrl+Q) acts on the key. Removed when it goes.
class KeyPressMonitor : public QObject {
  public:
    explicit KeyPressMonitor(std::function<void(const KeyEvent&)> handler, QObject* parent = nullptr);
    ~KeyPressMonitor() override;
    // `holder`, a widget of the recorder's window, takes the whole keyboard meanwhile (on X11),
    // so that a combination another program holds comes here too and can be told taken, rather
    // than go to that program; a popup's window holds the keyboard already.
    void install(QWidget* holder);
    void remove();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<void(const KeyEvent&)> handler_;
    bool installed_ = false;
    QPointer<QWidget> holder_;
};

} // namespace quaymark
