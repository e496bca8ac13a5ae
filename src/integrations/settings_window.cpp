#include "integrations/settings_window.h"

#include <QWidget>

namespace quaymark {

SettingsWindow::~SettingsWindow() {
    delete window_;
}

void SettingsWindow::show() {
    if (!window_) {
        window_ = new QWidget;
        window_->setWindowTitle(QStringLiteral("Quaymark Settings"));
        window_->resize(480, 360);
        onBuilt(window_);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace quaymark
