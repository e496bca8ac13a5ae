#include "ui/window/shell/main_window_controller.h"

#include "async/task.h"
#include "platform/defaults.h"
#include "store/port_store.h"
#include "ui/window/parts/main_view_model.h"
#include "ui/window/shell/main_window.h"
#include "ui/window/shell/sidebar_pane.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>

namespace quaymark {

MainWindowController::MainWindowController(Executor& executor, std::shared_ptr<PortStore> store,
                                           WindowParts parts, Defaults* defaults)
    : executor_(executor), store_(std::move(store)), parts_(std::make_unique<WindowParts>(std::move(parts))),
      defaults_(defaults) {
    hotKeyCaps = [] {
        return QStringList{QStringLiteral("Ctrl"), QStringLiteral("Alt"), QStringLiteral("P")};
    };
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { saveFrame(); });
}

MainWindowController::~MainWindowController() {
    if (frameTimer_) executor_.cancelTimer(*frameTimer_);
    saveFrame();
    // The window's children are removed as it goes, which this filter must no longer see.
    if (window_) window_->removeEventFilter(this);
    delete window_;
}

QWidget* MainWindowController::window() const {
    return window_;
}

MainWindow* MainWindowController::mainWindow() const {
    return window_;
}

void MainWindowController::show() {
    if (!window_) makeWindow();
    if (window_->isMinimized()) window_->showNormal();
    window_->show();
    window_->raise();
    window_->activateWindow();
    // A window manager may stack the raised window over its own open sheet, which then blocks it
    // unseen.
    if (QDialog* sheet = window_->welcomeSheet()) {
        sheet->raise();
        sheet->activateWindow();
    }
    if (!store_->isWindowVisible.get()) {
        store_->isWindowVisible = true;
        spawn(executor_, store_->refresh());
    }
}

void MainWindowController::hotKeyChanged() {
    if (window_) window_->sidebar()->hotKeyChanged();
}

void MainWindowController::makeWindow() {
    // Read once per process: the window is built only once.
    const bool seen = defaults_ && defaults_->boolean(kWelcomeKey).value_or(false);
    model_ = MainViewModel::create(store_, !seen);
    Defaults* defaults = defaults_;
    window_ = new MainWindow(
        store_, model_, *parts_, [this] { return hotKeyCaps(); },
        [defaults] {
            if (defaults) defaults->set(kWelcomeKey, true);
        });
    window_->setOpenSettings([this] { openSettings(); });
    window_->sidebar()->setHotKeyRegistration([this] { return hotKeyRegistration(); });

    // A content area of 1080 x 700, centred in the room the desktop's bars leave, and smaller (down
    // to its least) where that room is smaller, its title bar included; a frame saved on an earlier
    // run takes its place.
    window_->ensurePolished();
    const int toolbar = window_->toolbar() ? window_->toolbar()->sizeHint().height() : 0;
    QSize size(1080, 700 + toolbar);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const QSize decoration(kBorderAllowance * 2, kTitleBarAllowance + kBorderAllowance);
        size = size.boundedTo(area.size() - decoration).expandedTo(window_->minimumSizeHint());
        window_->resize(size);
        QRect frame(QPoint(), size + decoration);
        frame.moveCenter(area.center());
        window_->move(frame.topLeft());
    } else {
        window_->resize(size);
    }
    if (defaults_)
        if (const auto saved = defaults_->data(kFrameKey))
            window_->restoreGeometry(QByteArray(reinterpret_cast<const char*>(saved->data()),
                                                static_cast<qsizetype>(saved->size())));
    window_->installEventFilter(this);
    emit windowBuilt(window_);
}

void MainWindowController::saveFrame() {
    if (!window_ || !defaults_) return;
    const QByteArray frame = window_->saveGeometry();
    Defaults::Data data(frame.begin(), frame.end());
    if (defaults_->data(kFrameKey) != data) defaults_->setData(kFrameKey, std::move(data));
}

void MainWindowController::saveFrameLater() {
    // Once the window keeps still, so a crash loses no move or resize and a drag writes once.
    if (frameTimer_) executor_.cancelTimer(*frameTimer_);
    QPointer<MainWindowController> self(this);
    frameTimer_ = executor_.postAfter(kFrameSaveDelay, [self] {
        if (!self) return;
        self->frameTimer_.reset();
        self->saveFrame();
    });
}

bool MainWindowController::eventFilter(QObject* watched, QEvent* event) {
    const bool moved = event->type() == QEvent::Move || event->type() == QEvent::Resize;
    if (watched == window_ && moved && window_->isVisible()) saveFrameLater();
    if (watched == window_ && event->type() == QEvent::Close) {
        saveFrame();
        store_->isWindowVisible = false;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quaymark
