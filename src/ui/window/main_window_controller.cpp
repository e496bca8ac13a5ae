#include "ui/window/main_window_controller.h"

#include "async/task.h"
#include "store/port_store.h"

#include <QEvent>
#include <QWidget>

namespace quaymark {

MainWindowController::MainWindowController(Executor& executor, std::shared_ptr<PortStore> store)
    : executor_(executor), store_(std::move(store)) {}

MainWindowController::~MainWindowController() {
    delete window_;
}

void MainWindowController::show() {
    if (!window_) {
        window_ = new QWidget;
        window_->setWindowTitle(QStringLiteral("Quaymark"));
        window_->resize(960, 640);
        window_->installEventFilter(this);
        emit windowBuilt(window_);
    }
    if (window_->isMinimized()) window_->showNormal();
    window_->show();
    window_->raise();
    window_->activateWindow();
    if (!store_->isWindowVisible.get()) {
        store_->isWindowVisible = true;
        spawn(executor_, store_->refresh());
    }
}

bool MainWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Close) store_->isWindowVisible = false;
    return QObject::eventFilter(watched, event);
}

} // namespace quaymark
