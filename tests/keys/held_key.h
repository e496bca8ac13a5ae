#pragma once

// The store fixture first: Qt's keywords would otherwise clash with its members.
#include "support/services_fixture.h"

#include "support/patience.h"
#include "support/run_program.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace quaymark::test {

// A key held down for a while, as a keyboard repeats it.
struct HeldKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;        // what the key types
    const char* xdotool; // its name for xdotool, with the modifiers: "ctrl+BackSpace"
};

// One key event on the X server's clock, as Qt's X11 platform hands it on: to the window with
// the focus, which gives it to its focus widget.
inline void sendKey(QEvent::Type type, const HeldKey& held, bool flagged, quint64 time) {
    QWidget* focus = QApplication::focusWidget();
    QWindow* window = focus ? focus->window()->windowHandle() : nullptr;
    if (!window) return;
    if (type == QEvent::KeyPress &&
        qt_sendShortcutOverrideEvent(window, time, held.key, held.modifiers, held.text, flagged))
        return;
    QKeyEvent event(type, held.key, held.modifiers, held.text, flagged);
    event.setTimestamp(time);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(window, &event);
}

// Watches the application for Shift's release while it lives.
struct ShiftLetGo : QObject {
    bool seen = false;
    ShiftLetGo() { QApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease && receiver->isWindowType() &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Shift)
            seen = true;
        return false;
    }
};

// Holds the key. On an X server, the server itself repeats it: xdotool presses it, it stays down
// for 1.5 s, long enough for the server's repeats to begin (after 660 ms), and is let go.
// Elsewhere the events go as that server sends them: the press, then 30 repeats 40 ms apart,
// each a release and a press of one time, which Qt flags as a repeat, or now and then (when it
// handles the release before it has read the press) does not; then the release. `between` runs
// after every press while the key is down (a scan, say), and once it is up.
inline void hold(const HeldKey& held, const std::function<void()>& between) {
    if (QGuiApplication::platformName() == "xcb") {
        runProgram("/usr/bin/xdotool", {"keydown", held.xdotool});
        QElapsedTimer down;
        down.start();
        while (down.elapsed() < 1500) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            between();
        }
        // Shift goes down and up after the key is let go, and the server keeps the order of its
        // events: once Shift is up here, so is the key.
        ShiftLetGo shift;
        runProgram("/usr/bin/xdotool", {"keyup", held.xdotool, "key", "Shift_L"});
        if (!QTest::qWaitFor([&] { return shift.seen; }, kPatienceMs))
            ADD_FAILURE() << "the key was never let go";
        between();
        return;
    }
    static quint64 clock = 1000;
    sendKey(QEvent::KeyPress, held, false, clock += 1000);
    between();
    clock += 660;
    for (int i = 0; i < 30; ++i) {
        const bool flagged = i % 3 != 1;
        sendKey(QEvent::KeyRelease, held, flagged, clock += 40);
        sendKey(QEvent::KeyPress, held, flagged, clock);
        between();
    }
    sendKey(QEvent::KeyRelease, held, false, clock += 200);
    between();
}

// What runs while a stop key is held: the stops asked for so far, then a scan that finds the
// ports whose processes still run (a stopped server's row goes, and the next comes up).
inline std::function<void()> scanWhatRuns(ServicesFixture& fixture, std::vector<ListeningPort> ports) {
    return [&fixture, ports = std::move(ports)] {
        QApplication::processEvents();
        fixture.executor.settle();
        std::vector<ListeningPort> running;
        for (const ListeningPort& port : ports)
            if (fixture.processSignals.isAlive(port.pid)) running.push_back(port);
        fixture.scan(running);
        QApplication::processEvents();
    };
}

} // namespace quaymark::test
