/*
 * Helpers that retire widgets, empty layouts and show newly joined children. WhenShown defers a
 * view's update until the view is on screen. A request either runs at once, is folded into one
 * call after the current ChangeBatch closes, or waits as pending for the view's Show event. run()
 * loops rather than nesting when requests arrive during the update.
 */
#include "ui/kit/widgets/widget_lifetime.h"

#include "async/observed.h"

#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QWidget>

namespace quaymark {

void retireWidget(QWidget* widget) {
    if (!widget) return;
    if (QWidget* parent = widget->parentWidget(); parent && parent->layout())
        parent->layout()->removeWidget(widget); // also from the layouts nested in it
    widget->setObjectName(QString());
    widget->hide();
    widget->deleteLater();
}

void clearLayout(QLayout* layout) {
    // takeAt(0) until null empties the layout from front to back. Nested layouts are emptied
    // first, and retireWidget returns at once for items that hold no widget.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QLayout* inner = item->layout()) clearLayout(inner);
        retireWidget(item->widget());
        delete item; // a nested layout is its own item
    }
}

void showJoined(QWidget* widget) {
    if (!widget || !widget->parentWidget() || !widget->isHidden()) return;
    if (widget->testAttribute(Qt::WA_WState_ExplicitShowHide)) return; // hidden by its owner, or retired
    widget->show();
}

bool isOnScreen(const QWidget* widget) {
    for (; widget; widget = widget->parentWidget()) {
        if (!widget->isVisible()) return false;
        if (widget->isWindow()) return true;
    }
    return false;
}

WhenShown::WhenShown(QWidget* view, std::function<void()> update)
    : QObject(view), view_(view), update_(std::move(update)) {
    view_->installEventFilter(this);
}

void WhenShown::request() {
    wanted_ = true;
    // Outside a batch the request goes straight through. Inside one, only the first request
    // schedules the deferred call; later ones just set wanted_.
    if (!ChangeBatch::isOpen()) return requestNow();
    if (batched_) return;
    batched_ = true;
    afterChanges([self = QPointer<WhenShown>(this)] {
        if (!self) return;
        self->batched_ = false;
        // An update that ran meanwhile (a flush) took the request in.
        if (self->wanted_) self->requestNow();
    });
}

void WhenShown::requestNow() {
    const QWidget* window = view_->window();
    // The window's explicit show/hide flag tells a window never shown or hidden, which is still
    // being built, from one that is hidden. Only the latter parks the update.
    if (isOnScreen(view_) || !window->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
        run();
        return;
    }
    pending_ = true;
}

void WhenShown::flush() {
    if (pending_ || wanted_) run();
}

void WhenShown::run() {
    pending_ = false;
    wanted_ = false;
    // A request arriving during update_ only sets again_, so the loop below reruns the update
    // after it returns.
    if (running_) {
        again_ = true;
        return;
    }
    running_ = true;
    do {
        again_ = false;
        ++runs_;
        update_();
    } while (again_);
    running_ = false;
}

bool WhenShown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::Show && pending_) run();
    return QObject::eventFilter(watched, event);
}

} // namespace quaymark
