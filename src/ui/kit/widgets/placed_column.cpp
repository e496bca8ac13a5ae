#include "ui/kit/widgets/placed_column.h"

#include <QWidget>

#include <vector>

namespace quaymark {

void PlacedColumn::setGeometry(const QRect& rect) {
    if (!placeFixed(rect)) {
        QVBoxLayout::setGeometry(rect);
        lastMoved_ = count();
    }
    if (placed) placed();
}

bool PlacedColumn::placeFixed(const QRect& rect) {
    // Qt's box layout weighs every item's hints on each pass and sets every geometry; with heights
    // that cannot give, each view's place is the sum of those above it, so a pass that follows one
    // row coming or going moves only the views below it.
    if (alignment() != 0 || direction() != QBoxLayout::TopToBottom) return false;
    const QRect area = rect.marginsRemoved(contentsMargins());
    std::vector<std::pair<QLayoutItem*, int>> views;
    int height = 0;
    for (int i = 0; i < count(); ++i) {
        QLayoutItem* item = itemAt(i);
        if (item->isEmpty()) {
            // Only a stretch may follow the views: it takes what is left, and holds nothing.
            if (item->spacerItem() && item->expandingDirections() & Qt::Vertical) continue;
            if (!item->widget()) return false;
            continue; // a hidden view takes no room and no spacing
        }
        const QWidget* widget = item->widget();
        if (!widget || item->alignment() != 0 || stretch(i) != 0) return false;
        const int fixed = item->minimumSize().height();
        if (fixed != item->maximumSize().height()) return false;
        if (!views.empty()) height += spacing();
        views.emplace_back(item, fixed);
        height += fixed;
    }
    if (height > area.height()) return false; // squeezed: the box layout decides
    QLayout::setGeometry(rect);
    int moved = 0;
    int y = area.top();
    for (const auto& [item, fixed] : views) {
        const QRect place(area.left(), y, area.width(), fixed);
        if (item->geometry() != place) {
            item->setGeometry(place);
            ++moved;
        }
        y += fixed + spacing();
    }
    lastMoved_ = moved;
    return true;
}

} // namespace quaymark
