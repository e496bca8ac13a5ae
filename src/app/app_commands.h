#pragma once

#include "ui/menubar/app_commands_model.h"

#include <QObject>

#include <functional>
#include <initializer_list>
#include <vector>

class QAction;
class QWidget;

namespace quaymark {

// The app's menu commands as actions whose shortcuts work in every window of the app.
class AppCommands : public QObject {
    Q_OBJECT
  public:
    AppCommands(bool updatesConfigured, std::function<void(AppCommand::Kind)> run);

    // Makes the shortcuts work while this window has the focus, all but those the window serves
    // itself (a second action on the same keys would leave both without effect).
    void attach(QWidget* window, std::initializer_list<AppCommand::Kind> servedByWindow = {});
    const std::vector<QAction*>& actions() const { return actions_; }

  private:
    std::vector<QAction*> actions_;
    std::vector<AppCommand::Kind> kinds_; // of actions_, in the same order
};

} // namespace quaymark
