#include "app/app_commands.h"

#include <QAction>
#include <QWidget>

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
    }
}

void AppCommands::attach(QWidget* window) {
    for (QAction* action : actions_)
        window->addAction(action);
}

} // namespace quaymark
