/*
 * Drives the test Pointer in one of two ways. On an X server it moves the real pointer with
 * xdotool, then runs the event loop until an application-wide event filter sees the move or a
 * release arrive in Qt. Offscreen it sends QTest events to the window remembered by the last
 * moveTo. That means click and global depend on an earlier moveTo there. Delivered lives for just
 * one step, so it only counts events caused by that step.
 */
#include "pointer.h"

#include "support/patience.h"
#include "support/run_program.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace quaymark::test {

namespace {

// A fixed path. xdotool() below fails the test with the tool's stderr if it exits non-zero.
constexpr const char* kXdotool = "/usr/bin/xdotool";

// What pointer events Qt has delivered: the last place and how many releases.
class Delivered : public QObject {
  public:
    // Installed on the application, the filter sees the events of every object. The destructor
    // removes it when the step's scope ends.
    Delivered() { qApp->installEventFilter(this); }
    ~Delivered() override { qApp->removeEventFilter(this); }
    QPoint last{-1, -1};
    int releases = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::Enter:
            // An event of these types that is not a single-point event leaves last unchanged.
            if (const auto* pointer = dynamic_cast<QSinglePointEvent*>(event))
                last = pointer->globalPosition().toPoint();
            break;
        case QEvent::MouseButtonRelease:
            ++releases;
            break;
        default:
            break;
        }
        // Returning false passes every event on, so watching never changes what the widgets
        // receive.
        return false;
    }
};

void xdotool(const std::vector<std::string>& arguments) {
    const ProgramResult result = runProgram(kXdotool, arguments);
    // As an ASSERT inside a void helper, a failure ends only this helper, not the test that called
    // it.
    ASSERT_EQ(result.exitStatus, 0) << result.err;
}

// Runs the event loop until the condition holds.
template <class F> bool until(F condition) {
    return eventually([&] {
        // Processing events on each try gives the filter a chance to see what has arrived since
        // the last try.
        QApplication::processEvents();
        return condition();
    });
}

} // namespace

bool Pointer::real() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

void Pointer::moveTo(QWidget* widget, QPoint at) {
    window_ = widget->window();
    // Stored before the branch below, so offscreen clicks and global() can use it later.
    at_ = widget->mapTo(window_, at);
    if (!real()) {
        QTest::mouseMove(window_, at_);
        QApplication::processEvents();
        return;
    }
    const QPoint global = widget->mapToGlobal(at);
    // Moving to the pointer's current place would deliver no event, so waiting on the filter would
    // only time out.
    if (QCursor::pos() == global) return;
    Delivered delivered;
    xdotool({"mousemove", "--sync", std::to_string(global.x()), std::to_string(global.y())});
    EXPECT_TRUE(until([&] { return delivered.last == global; }))
        << "the move to " << global.x() << "," << global.y() << " never reached the window";
}

void Pointer::click(Qt::MouseButton button) {
    if (!real()) {
        ASSERT_TRUE(window_) << "the pointer is not over a window";
        // Through the window, as the platform hands it over.
        QTest::mouseClick(window_->windowHandle(), button, {}, at_);
        QApplication::processEvents();
        return;
    }
    Delivered delivered;
    // X buttons are numbered, 3 for right and 1 otherwise, so any button other than right clicks
    // as left.
    xdotool({"click", button == Qt::RightButton ? "3" : "1"});
    EXPECT_TRUE(until([&] { return delivered.releases > 0; }));
}

QPoint Pointer::global() const {
    if (real()) return QCursor::pos();
    // QPointer becomes null if the window is destroyed. Then, as before any move, the result is
    // (-1, -1).
    return window_ ? window_->mapToGlobal(at_) : QPoint(-1, -1);
}

void idle(int milliseconds) {
    QTest::qWait(milliseconds);
}

} // namespace quaymark::test
