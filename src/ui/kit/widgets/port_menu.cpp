#include "ui/kit/widgets/port_menu.h"

#include "ui/kit/widgets/text_label.h"
#include "ui/kit/widgets/widget_lifetime.h"

#include <QMenu>

namespace quaymark {

void fillPortMenu(QMenu& menu, const std::vector<PortMenuElement>& elements, const PortMenuRunner& run) {
    for (const PortMenuElement& element : elements) {
        switch (element.kind) {
        case PortMenuElement::separator:
            menu.addSeparator();
            break;
        case PortMenuElement::text: {
            // A line of text, not a command.
            QAction* line = menu.addAction(mnemonicFree(element.title));
            line->setEnabled(false);
            break;
        }
        case PortMenuElement::item: {
            QAction* action = menu.addAction(mnemonicFree(element.title));
            action->setEnabled(element.enabled);
            const PortMenuAction what = element.action;
            QObject::connect(action, &QAction::triggered, &menu, [run, what] {
                if (run) run(what);
            });
            break;
        }
        case PortMenuElement::submenu: {
            QMenu* sub = menu.addMenu(mnemonicFree(element.title));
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
