#pragma once

// The store fixture first: Qt's keywords would otherwise clash with its members.
#include "support/services_fixture.h"

#include "support/run_program.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>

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

// One key event at a time on the clock of the X server, to the widget that has the focus, as
// Qt's X11 platform hands it on.
inline void sendKey(QEvent::Type type, const HeldKey& held, bool flagged, quint64 time) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return;
    if (type == QEvent::KeyPress &&
        qt_sendShortcutOverrideEvent(focus, time, held.key, held.modifiers, held.text, flagged))
        return;
    QKeyEvent event(type, held.key, held.modifiers, held.text, flagged);
    event.setTimestamp(time);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(focus, &event);
}

// Holds the key. On an X server, the server itself repeats it: xdotool presses it, it stays down
// for 1.5 s, long enough for the server's repeats to begin (after 660 ms), and is let go.
// Elsewhere the events go as that server sends them: the press, then 30 repeats 40 ms apart,
// each a release and a press of one time, which Qt flags as a repeat, or now and then (when it
// handles the release before it has read the press) does not; then the release. `between` runs
// while the key is down (a scan, say), after every press.
inline void hold(const HeldKey& held, const std::function<void()>& between) {
    if (QGuiApplication::platformName() == "xcb") {
        runProgram("/usr/bin/xdotool", {"keydown", held.xdotool});
        QElapsedTimer down;
        down.start();
        while (down.elapsed() < 1500) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            between();
        }
        runProgram("/usr/bin/xdotool", {"keyup", held.xdotool});
        QApplication::processEvents();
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
