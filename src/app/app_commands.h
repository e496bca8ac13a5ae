#pragma once

#include "ui/menubar/app_commands_model.h"

#include <QObject>

#include <functional>
#include <vector>

class QAction;
class QWidget;

namespace quaymark {

// The app's menu commands as actions whose shortcuts work in every window of the app.
class AppCommands : public QObject {
    Q_OBJECT
  public:
    AppCommands(bool updatesConfigured, std::function<void(AppCommand::Kind)> run);

    // Makes the shortcuts work while this window has the focus.
    void attach(QWidget* window);
    const std::vector<QAction*>& actions() const { return actions_; }

  private:
    std::vector<QAction*> actions_;
};

} // namespace quaymark
