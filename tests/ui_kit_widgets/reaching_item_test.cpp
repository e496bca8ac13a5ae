#include "ui/kit/widgets/reaching_item.h"

#include <QHBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <utility>

namespace quaymark {

// A row of two columns, each reaching past its slot, as the Overview's lower block holds them.
struct ReachingRow {
    QWidget host;
    QWidget* first = new QWidget;
    QWidget* second = new QWidget;
    QWidget* inFirst = new QWidget(first);

    ReachingRow() {
        auto* layout = new QHBoxLayout(&host);
        layout->setContentsMargins(20, 0, 20, 0);
        layout->setSpacing(10);
        addReaching(layout, first, 1);
        addReaching(layout, second, 1);
        (new QHBoxLayout(first))->addWidget(inFirst);
        first->layout()->setContentsMargins(0, 0, 0, 0);
        host.resize(220, 50);
    }
    // Where a widget's box starts and ends across the row.
    std::pair<int, int> span(const QWidget* widget) const {
        const QRect box(widget->mapTo(&host, QPoint(0, 0)), widget->size());
        return {box.left(), box.right()};
    }
    void layOut() {
        host.show();
        host.layout()->activate();
        first->layout()->activate();
    }
};

TEST(ReachingItem, AWidgetReachesPastItsSlotWhileWhatItHoldsStaysInIt) {
    ReachingRow row;
    row.layOut();
    // Slots 20..104 and 115..199 (two of 85 in 180, 10 apart); each widget 4 past either side.
    EXPECT_EQ(row.span(row.first), std::pair(16, 108));
    EXPECT_EQ(row.span(row.inFirst), std::pair(20, 104));
    EXPECT_EQ(row.span(row.second), std::pair(111, 203));
}

TEST(ReachingItem, AHiddenOneLeavesItsNeighboursNoMoreThanTheirSlots) {
    ReachingRow row;
    row.second->hide();
    row.layOut();
    // The one left takes the whole row, but no more: its content ends where the row's does.
    EXPECT_EQ(row.span(row.first), std::pair(16, 203));
    EXPECT_EQ(row.span(row.inFirst), std::pair(20, 199));
}

} // namespace quaymark
