#pragma once

#include <QPointer>

class QWidget;

namespace quaymark {

// The settings window; opened by Ctrl+, and from the panel's settings menu.
class SettingsWindow {
  public:
    ~SettingsWindow();
    void show();
    QWidget* window() const { return window_; }

  private:
    QPointer<QWidget> window_;
};

} // namespace quaymark
