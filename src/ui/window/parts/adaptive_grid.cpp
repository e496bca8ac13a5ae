#include "ui/window/parts/adaptive_grid.h"

#include "ui/kit/widgets/widget_lifetime.h"
#include "ui/window/parts/overview_model.h"

#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace quaymark {

AdaptiveGrid::AdaptiveGrid(double minWidth, double maxWidth, double spacing, double rowSpacing,
                           QWidget* parent)
    : QWidget(parent), minWidth_(minWidth), maxWidth_(maxWidth), spacing_(spacing), rowSpacing_(rowSpacing) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AdaptiveGrid::addCell(QWidget* cell) {
    std::vector<QWidget*> cells = cells_;
    cells.push_back(cell);
    setCells(cells);
}

void AdaptiveGrid::setCells(const std::vector<QWidget*>& cells) {
    for (QWidget* cell : cells)
        if (cell->parentWidget() != this) cell->setParent(this);
    cells_ = cells;
    updateGeometry();
    layoutCells(width(), true);
    // Every cell shows once placed, also one made inside the grid while the grid is on screen.
    for (QWidget* cell : cells)
        showJoined(cell);
}

int AdaptiveGrid::layoutCells(int outerWidth, bool place) {
    // The cells keep inside the contents margins, which leave room for what they draw past their edges.
    const QMargins margins = contentsMargins();
    const int width = outerWidth - margins.left() - margins.right();
    const int columns = adaptiveColumnCount(width, minWidth_, spacing_);
    const double cellWidth = std::clamp((width - spacing_ * (columns - 1)) / columns, minWidth_, maxWidth_);
    const double used = cellWidth * columns + spacing_ * (columns - 1);
    const double left = margins.left() + std::max(0.0, (width - used) / 2);
    double y = margins.top();
    for (size_t start = 0; start < cells_.size(); start += static_cast<size_t>(columns)) {
        int rowHeight = 0;
        const size_t end = std::min(cells_.size(), start + static_cast<size_t>(columns));
        std::vector<int> heights;
        for (size_t i = start; i < end; ++i) {
            QWidget* cell = cells_[i];
            const int h = cell->hasHeightForWidth() ? cell->heightForWidth(static_cast<int>(cellWidth))
                                                    : cell->sizeHint().height();
            heights.push_back(h);
            rowHeight = std::max(rowHeight, h);
        }
        // A cell shorter than its row keeps its own height, centred in the row.
        for (size_t i = start; place && i < end; ++i) {
            const double x = left + static_cast<double>(i - start) * (cellWidth + spacing_);
            const int h = std::min(rowHeight, heights[i - start]);
            cells_[i]->setGeometry(static_cast<int>(std::round(x)), static_cast<int>(y) + (rowHeight - h) / 2,
                                   static_cast<int>(cellWidth), h);
        }
        y += rowHeight + rowSpacing_;
    }
    if (place) columns_ = columns;
    return cells_.empty() ? 0 : static_cast<int>(y - rowSpacing_) + margins.bottom();
}

int AdaptiveGrid::heightForWidth(int width) const {
    return const_cast<AdaptiveGrid*>(this)->layoutCells(width, false);
}

QSize AdaptiveGrid::sizeHint() const {
    const QMargins margins = contentsMargins();
    const int width = static_cast<int>(maxWidth_ * 3 + spacing_ * 2) + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QSize AdaptiveGrid::minimumSizeHint() const {
    // No height of its own: the height follows the width it is given (heightForWidth). The height
    // of one column, which the narrowest width would need, would hold a page that scrolls the grid
    // that tall however many columns it shows.
    const QMargins margins = contentsMargins();
    return {static_cast<int>(minWidth_) + margins.left() + margins.right(), 0};
}

bool AdaptiveGrid::event(QEvent* event) {
    // A cell whose height changed (a dot or a picture that came) asks for a new layout here.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        layoutCells(width(), true);
    }
    return QWidget::event(event);
}

void AdaptiveGrid::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ContentsRectChange) {
        updateGeometry();
        layoutCells(width(), true);
    }
    QWidget::changeEvent(event);
}

void AdaptiveGrid::resizeEvent(QResizeEvent* event) {
    layoutCells(event->size().width(), true);
    QWidget::resizeEvent(event);
}

} // namespace quaymark
