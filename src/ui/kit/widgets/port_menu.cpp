#include "ui/kit/widgets/port_menu.h"

#include "ui/kit/widgets/text_label.h"
#include "ui/kit/widgets/widget_lifetime.h"

#include <QMenu>

namespace quaymark {

namespace {

// A title longer than this (a project, host app or site name from outside) loses its middle, so a
// long name never makes the menu wide; its action's tooltip says it in full.
constexpr int kMaxTitleWidth = 320;

QString fittedTitle(QMenu& menu, const std::string& title, QAction* action = nullptr) {
    const QString full = QString::fromStdString(title);
    const QString fitted = menu.fontMetrics().elidedText(full, Qt::ElideMiddle, kMaxTitleWidth);
    if (fitted != full && action) {
        action->setToolTip(full);
        menu.setToolTipsVisible(true);
    }
    return mnemonicFree(fitted);
}

} // namespace

void fillPortMenu(QMenu& menu, const std::vector<PortMenuElement>& elements, const PortMenuRunner& run) {
    for (const PortMenuElement& element : elements) {
        switch (element.kind) {
        case PortMenuElement::separator:
            menu.addSeparator();
            break;
        case PortMenuElement::text: {
            // A line of text, not a command.
            QAction* line = menu.addAction(QString());
            line->setText(fittedTitle(menu, element.title, line));
            line->setEnabled(false);
            break;
        }
        case PortMenuElement::item: {
            QAction* action = menu.addAction(QString());
            action->setText(fittedTitle(menu, element.title, action));
            action->setEnabled(element.enabled);
            const PortMenuAction what = element.action;
            QObject::connect(action, &QAction::triggered, &menu, [run, what] {
                if (run) run(what);
            });
            break;
        }
        case PortMenuElement::submenu: {
            QMenu* sub = menu.addMenu(fittedTitle(menu, element.title));
            sub->setEnabled(element.enabled);
            fillPortMenu(*sub, element.children, run);
            break;
        }
        }
    }
}

void attachPortMenu(QMenu& menu, std::function<std::vector<PortMenuElement>()> elements, PortMenuRunner run) {
    QObject::connect(&menu, &QMenu::aboutToShow, &menu,
                     [&menu, elements = std::move(elements), run = std::move(run)] {
                         menu.clear();
                         for (QMenu* sub : menu.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
                             retireWidget(sub);
                         fillPortMenu(menu, elements(), run);
                     });
}

void attachPortMenu(QMenu& menu, std::weak_ptr<PortStore> store, ListeningPort port, bool isWeb) {
    // The menu may outlive the store; then it offers nothing and does nothing.
    attachPortMenu(
        menu,
        [store, port, isWeb] {
            auto strong = store.lock();
            return strong ? portMenuItems(*strong, port, isWeb) : std::vector<PortMenuElement>{};
        },
        [store](const PortMenuAction& action) {
            if (auto strong = store.lock()) perform(action, *strong);
        });
}

} // namespace quaymark
