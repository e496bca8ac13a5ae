#pragma once

#include <QPointer>

#include <functional>

class QWidget;

namespace quaymark {

// The settings window; opened by Ctrl+, and from the panel's settings menu.
class SettingsWindow {
  public:
    ~SettingsWindow();
    void show();
    QWidget* window() const { return window_; }
    // Runs once the window is built; the app's commands are added there.
    std::function<void(QWidget*)> onBuilt = [](QWidget*) {};

  private:
    QPointer<QWidget> window_;
};

} // namespace quaymark
