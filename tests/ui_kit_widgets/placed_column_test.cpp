#include "ui/kit/widgets/placed_column.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

using namespace quaymark;

namespace {

// The same views in a PlacedColumn and in a plain QVBoxLayout, with the same margins and spacing.
struct Twins {
    QWidget placedHost, boxHost;
    PlacedColumn* placed = new PlacedColumn(&placedHost);
    QVBoxLayout* box = new QVBoxLayout(&boxHost);
    std::vector<QWidget*> placedViews, boxViews;

    explicit Twins(int spacing) {
        for (QLayout* layout : {static_cast<QLayout*>(placed), static_cast<QLayout*>(box)}) {
            layout->setContentsMargins(6, 3, 8, 5);
            layout->setSpacing(spacing);
        }
    }
    void insert(int at, int height, bool fixed = true) {
        for (auto [host, layout, views] :
             {std::tuple{&placedHost, static_cast<QVBoxLayout*>(placed), &placedViews},
              std::tuple{&boxHost, box, &boxViews}}) {
            auto* view = new QWidget(host);
            if (fixed)
                view->setFixedHeight(height);
            else
                view->setMinimumHeight(height);
            layout->insertWidget(at, view);
            views->insert(views->begin() + at, view);
        }
    }
    void place() {
        for (QLayout* layout : {static_cast<QLayout*>(placed), static_cast<QLayout*>(box)}) {
            layout->invalidate();
            layout->setGeometry(QRect(0, 0, 300, 1000));
        }
    }
    void expectSamePlaces() const {
        for (size_t i = 0; i < placedViews.size(); ++i)
            EXPECT_EQ(placedViews[i]->geometry(), boxViews[i]->geometry()) << "view " << i;
    }
};

} // namespace

// A long list whose rows have fixed heights is placed as a box layout places it, and a row that
// comes or goes moves only the rows below it.
TEST(PlacedColumn, FixedRowsLandWhereABoxLayoutPutsThemAndOnlyThoseBelowAChangeMove) {
    for (int spacing : {0, 2}) {
        SCOPED_TRACE(spacing);
        Twins twins(spacing);
        for (int i = 0; i < 12; ++i)
            twins.insert(i, i % 4 == 0 ? 28 : 50);
        twins.placed->addStretch(1);
        twins.box->addStretch(1);
        twins.place();
        twins.expectSamePlaces();

        twins.insert(9, 50);
        twins.place();
        twins.expectSamePlaces();
        EXPECT_EQ(twins.placed->lastMoved(), 4); // the new row and the three below it

        twins.placedViews[2]->hide();
        twins.boxViews[2]->hide();
        twins.place();
        twins.expectSamePlaces();
        EXPECT_EQ(twins.placed->lastMoved(), 10);

        twins.place(); // nothing changed: nothing moves
        EXPECT_EQ(twins.placed->lastMoved(), 0);
    }
}

// A view that can grow, or rows that do not fit, leave the placing to the box layout.
TEST(PlacedColumn, ViewsThatCanGiveOrDoNotFitArePlacedByTheBoxLayout) {
    Twins growing(2);
    growing.insert(0, 50);
    growing.insert(1, 40, false);
    growing.insert(2, 50);
    growing.place();
    growing.expectSamePlaces();
    EXPECT_EQ(growing.placed->lastMoved(), growing.placed->count());

    Twins tall(0);
    for (int i = 0; i < 30; ++i)
        tall.insert(i, 50);
    tall.place();
    tall.expectSamePlaces();
    EXPECT_EQ(tall.placed->lastMoved(), tall.placed->count());
}
