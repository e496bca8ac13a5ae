#include "ui/kit/widgets/keyed_views.h"

#include "ui/kit/widgets/widget_lifetime.h"

#include <QBoxLayout>

#include <unordered_set>

namespace quaymark {

void placeInOrder(QBoxLayout* layout, const std::vector<QWidget*>& widgets, bool endStretch) {
    const int wanted = static_cast<int>(widgets.size()) + (endStretch ? 1 : 0);
    bool same = layout->count() == wanted;
    for (int i = 0; same && i < static_cast<int>(widgets.size()); ++i)
        same = layout->itemAt(i)->widget() == widgets[static_cast<size_t>(i)];
    if (same && endStretch) same = layout->itemAt(wanted - 1)->spacerItem() != nullptr;
    if (same) return;
    // Only what came, went or moved changes place: a long list that gains one row gets one insert.
    const std::unordered_set<const QWidget*> listed(widgets.begin(), widgets.end());
    std::vector<QWidget*> joined;
    int at = 0;
    for (QWidget* widget : widgets) {
        while (at < layout->count() && !listed.count(layout->itemAt(at)->widget()))
            delete layout->takeAt(at); // the item, never its widget
        if (at == layout->count() || layout->itemAt(at)->widget() != widget) {
            layout->removeWidget(widget);
            layout->insertWidget(at, widget);
            joined.push_back(widget);
        }
        ++at;
    }
    while (QLayoutItem* item = layout->takeAt(at))
        delete item;
    if (endStretch) layout->addStretch(1);
    if (joined.empty()) return;
    // Shown now, not once the event loop runs again, but where they sit: a widget shown at its
    // first place would take the pointer's hover there.
    layout->activate();
    for (QWidget* widget : joined)
        showJoined(widget);
}

} // namespace quaymark
