#include "ui/kit/widgets/tab_order.h"

#include <QLayout>
#include <QWidget>

#include <vector>

namespace quaymark {

namespace {

void collect(QWidget* widget, const QWidget* root, std::vector<QWidget*>& stops);

void collect(QLayout* layout, const QWidget* root, std::vector<QWidget*>& stops) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget())
            collect(widget, root, stops);
        else if (QLayout* inner = item->layout())
            collect(inner, root, stops);
    }
}

void collect(QWidget* widget, const QWidget* root, std::vector<QWidget*>& stops) {
    if (widget != root && widget->isWindow()) return;
    if (widget != root && (widget->focusPolicy() & Qt::TabFocus)) stops.push_back(widget);
    if (QLayout* layout = widget->layout()) {
        collect(layout, root, stops);
        return;
    }
    // Without a layout (a scroll area's viewport, a frame), in the order the children stack.
    for (QObject* child : widget->children())
        if (child->isWidgetType()) collect(static_cast<QWidget*>(child), root, stops);
}

} // namespace

void tabsFollowLayout(QWidget* root) {
    std::vector<QWidget*> stops;
    collect(root, root, stops);
    for (size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

} // namespace quaymark
