/*
 * Turns each entry of appCommands into a QAction owned by this object that hands its kind to the
 * given callback, and attach adds those actions to a window so their window-scoped shortcuts fire
 * there.
 */
#include "app/app_commands.h"

#include <QAction>
#include <QWidget>

#include <algorithm>

namespace quaymark {

AppCommands::AppCommands(bool updatesConfigured, std::function<void(AppCommand::Kind)> run) {
    for (const auto& command : appCommands(updatesConfigured)) {
        auto* action = new QAction(QString::fromStdString(command.text), this);
        if (!command.shortcut.empty())
            action->setShortcut(
                QKeySequence(QString::fromStdString(command.shortcut), QKeySequence::PortableText));
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [run, kind = command.kind] { run(kind); });
        actions_.push_back(action);
        kinds_.push_back(command.kind);
    }
}

void AppCommands::attach(QWidget* window, std::initializer_list<AppCommand::Kind> servedByWindow) {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (std::find(servedByWindow.begin(), servedByWindow.end(), kinds_[i]) == servedByWindow.end())
            window->addAction(actions_[i]);
}

} // namespace quaymark
