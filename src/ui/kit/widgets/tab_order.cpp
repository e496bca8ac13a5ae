#include "ui/kit/widgets/tab_order.h"

#include <QApplication>
#include <QLayout>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

namespace quaymark {

namespace {

struct Walk {
    const QWidget* root;
    bool reachable;                // only what Tab reaches now, not every control that takes Tab
    const QWidget* also = nullptr; // listed in its place though it is no stop
    std::vector<QWidget*> stops;
};

// inert: inside a hidden or disabled widget, where only `also` is listed.
void collect(QWidget* widget, Walk& walk, bool inert);

void collect(QLayout* layout, Walk& walk, bool inert) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget())
            collect(widget, walk, inert);
        else if (QLayout* inner = item->layout())
            collect(inner, walk, inert);
    }
}

void collect(QWidget* widget, Walk& walk, bool inert) {
    if (widget != walk.root && widget->isWindow()) return;
    if (walk.reachable && (widget->isHidden() || !widget->isEnabled())) {
        // The focus that is leaving a widget as it hides still has its place among the stops.
        if (!walk.also || (widget != walk.also && !widget->isAncestorOf(walk.also))) return;
        inert = true;
    }
    // A widget that hands its focus to another is no stop of its own when Tab moves: the other is.
    const bool stop = !inert && (widget->focusPolicy() & Qt::TabFocus) &&
                      !(walk.reachable && widget->focusProxy()) && (widget != walk.root || walk.reachable);
    if (stop || widget == walk.also) walk.stops.push_back(widget);
    if (QLayout* layout = widget->layout()) {
        collect(layout, walk, inert);
        return;
    }
    // Without a layout (a scroll area's viewport, a frame), in the order the children stack.
    for (QObject* child : widget->children())
        if (child->isWidgetType()) collect(static_cast<QWidget*>(child), walk, inert);
}

} // namespace

bool focusNextAsLaidOut(const std::vector<QWidget*>& parts, bool next) {
    QWidget* focus = QApplication::focusWidget();
    std::vector<QWidget*> stops;
    for (QWidget* part : parts) {
        if (!part || !part->isVisible()) continue;
        Walk walk{part, true, focus, {}};
        collect(part, walk, false);
        stops.insert(stops.end(), walk.stops.begin(), walk.stops.end());
    }
    const auto at = std::find(stops.begin(), stops.end(), focus);
    // The focus, when it is no stop (or no longer one), leaves the list once its place is known.
    const bool placeOnly = at != stops.end() && (!(focus->focusPolicy() & Qt::TabFocus) ||
                                                 !focus->isVisible() || !focus->isEnabled());
    long index = 0;
    if (at == stops.end())
        index = next ? 0 : static_cast<long>(stops.size()) - 1;
    else
        index = (at - stops.begin()) + (next ? 1 : -1);
    if (placeOnly) {
        stops.erase(at);
        if (next) --index;
    }
    if (stops.empty()) return false;
    const auto size = static_cast<long>(stops.size());
    QWidget* stop = stops[static_cast<size_t>(((index % size) + size) % size)];
    stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // A stop in a scrolled column comes into view.
    for (QWidget* w = stop->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w);
            area && area->widget() && area->widget()->isAncestorOf(stop))
            area->ensureWidgetVisible(stop, 0, 0);
    return true;
}

void tabsFollowLayout(QWidget* root) {
    Walk walk{root, false, nullptr, {}};
    collect(root, walk, false);
    for (size_t i = 1; i < walk.stops.size(); ++i)
        QWidget::setTabOrder(walk.stops[i - 1], walk.stops[i]);
}

} // namespace quaymark
