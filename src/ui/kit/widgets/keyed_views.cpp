#include "ui/kit/widgets/keyed_views.h"

#include <QBoxLayout>

namespace quaymark {

void placeInOrder(QBoxLayout* layout, const std::vector<QWidget*>& widgets, bool endStretch) {
    const int wanted = static_cast<int>(widgets.size()) + (endStretch ? 1 : 0);
    bool same = layout->count() == wanted;
    for (int i = 0; same && i < static_cast<int>(widgets.size()); ++i)
        same = layout->itemAt(i)->widget() == widgets[static_cast<size_t>(i)];
    if (same && endStretch) same = layout->itemAt(wanted - 1)->spacerItem() != nullptr;
    if (same) return;
    while (QLayoutItem* item = layout->takeAt(0))
        delete item; // the item, never its widget
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    if (endStretch) layout->addStretch(1);
}

} // namespace quaymark
