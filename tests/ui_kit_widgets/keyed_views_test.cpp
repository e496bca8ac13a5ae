#include "async/observed.h"
#include "ui/kit/widgets/fading_picture.h"
#include "ui/kit/widgets/keyed_views.h"
#include "ui/kit/widgets/widget_lifetime.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <map>

namespace quaymark {

namespace {

void runDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A list in a column, as the views keep theirs: each update places views() in order.
struct Column {
    QWidget host;
    QVBoxLayout* layout = new QVBoxLayout(&host);
    KeyedViews<QWidget> list;
    std::map<std::string, int> refreshed;

    const RowChanges& set(const std::vector<std::string>& keys) {
        const RowChanges& changes = list.update(
            keys,
            [&](size_t index) {
                auto* view = new QWidget(&host);
                view->setObjectName(QString::fromStdString(keys[index]));
                return view;
            },
            [&](QWidget* view, size_t index) {
                EXPECT_EQ(view->objectName().toStdString(), keys[index]);
                ++refreshed[keys[index]];
            });
        for (QWidget* view : list.views())
            layout->addWidget(view); // moves a view already in the layout to the end
        return changes;
    }
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (int i = 0; i < layout->count(); ++i)
            if (QWidget* view = layout->itemAt(i)->widget()) out.push_back(view->objectName().toStdString());
        return out;
    }
};

} // namespace

TEST(KeyedViews, KeepsViewsByKeyAndRetiresTheOnesThatGo) {
    using Keys = std::vector<std::string>;
    struct Step {
        const char* what;
        Keys keys;
        RowChanges changes;
    };
    const Step steps[] = {
        {"first fill", {"a", "b", "c"}, {{}, {0, 1, 2}, {}, {}}},
        {"same keys", {"a", "b", "c"}, {}},
        {"insert", {"a", "x", "b", "c"}, {{}, {1}, {}, {}}},
        {"move", {"c", "a", "x", "b"}, {{}, {}, {{3, 0}}, {}}},
        {"remove", {"c", "b"}, {{1, 2}, {}, {}, {}}},
        {"a key twice counts once", {"c", "b", "c"}, {}},
        {"remove all", {}, {{0, 1}, {}, {}, {}}},
    };
    Column column;
    for (const Step& step : steps) {
        std::map<std::string, QPointer<QWidget>> before;
        for (const auto& key : column.list.keys())
            before[key] = column.list.find(key);
        EXPECT_EQ(column.set(step.keys), step.changes) << step.what;
        Keys unique;
        for (const auto& key : step.keys)
            if (std::find(unique.begin(), unique.end(), key) == unique.end()) unique.push_back(key);
        EXPECT_EQ(column.list.keys(), unique) << step.what;
        EXPECT_EQ(column.shown(), unique) << step.what;
        for (const auto& [key, view] : before) {
            QWidget* now = column.list.find(key);
            if (std::find(unique.begin(), unique.end(), key) != unique.end()) {
                EXPECT_EQ(now, view.data()) << step.what << ": " << key << " keeps its view";
            } else {
                // Gone from the list and from sight, but alive until the event loop comes back.
                EXPECT_EQ(now, nullptr) << step.what << ": " << key;
                ASSERT_FALSE(view.isNull()) << step.what << ": " << key;
                EXPECT_TRUE(view->isHidden()) << step.what << ": " << key;
                EXPECT_TRUE(view->objectName().isEmpty()) << step.what << ": " << key;
                EXPECT_EQ(column.layout->indexOf(view), -1) << step.what << ": " << key;
            }
        }
        runDeferredDeletes();
        for (const auto& [key, view] : before) {
            const bool listed = std::find(unique.begin(), unique.end(), key) != unique.end();
            EXPECT_EQ(view.isNull(), !listed) << step.what << ": " << key << " deleted later";
        }
    }
    EXPECT_EQ(column.refreshed["c"], 6); // every update that lists a key refreshes its view
}

// A key removed and listed again before the deferred deletion ran gets a view of its own; the
// dying one neither comes back nor takes the new one with it when it goes.
TEST(KeyedViews, AKeyListedAgainBeforeTheDeletionRanGetsANewView) {
    for (bool byRemove : {false, true}) {
        Column column;
        column.set({"a", "b"});
        QPointer<QWidget> first = column.list.find("a");
        if (byRemove)
            column.list.remove("a");
        else
            column.set({"b"});
        EXPECT_EQ(column.list.find("a"), nullptr);
        EXPECT_EQ(column.set({"a", "b"}).inserted, std::vector<size_t>{0});
        QPointer<QWidget> second = column.list.find("a");
        ASSERT_FALSE(second.isNull());
        EXPECT_NE(second, first);
        EXPECT_FALSE(first.isNull());
        EXPECT_TRUE(first->isHidden());
        EXPECT_EQ(column.host.findChild<QWidget*>("a"), second.data()); // the dying one has no name
        runDeferredDeletes();
        EXPECT_TRUE(first.isNull());
        EXPECT_EQ(column.list.find("a"), second.data());
        EXPECT_EQ(column.shown(), (std::vector<std::string>{"a", "b"}));
    }
}

// Hiding a view under the pointer makes Qt send hover events on the spot; a handler that updates
// the list again finds it whole and is not lost.
TEST(KeyedViews, AnUpdateFromInsideARetirementSeesTheWholeList) {
    Column column;
    column.set({"a", "b", "c"});
    std::vector<std::string> seen;
    column.list.onRemove = [&](QWidget*) {
        seen = column.list.keys();
        EXPECT_NE(column.list.find("c"), nullptr);
        column.list.onRemove = nullptr;
        column.set({"c", "d"});
    };
    column.set({"c"});
    EXPECT_EQ(seen, std::vector<std::string>{"c"});
    EXPECT_EQ(column.list.keys(), (std::vector<std::string>{"c", "d"}));
    runDeferredDeletes();
    EXPECT_EQ(column.host.findChildren<QWidget*>().size(), 2);
}

TEST(KeyedViews, AViewDeletedBehindTheListsBackIsMadeAnew) {
    Column column;
    column.set({"a", "b"});
    delete column.list.find("a");
    EXPECT_EQ(column.list.find("a"), nullptr);
    EXPECT_EQ(column.list.views().size(), 1u);
    EXPECT_EQ(column.set({"a", "b"}).inserted, std::vector<size_t>{0});
    EXPECT_NE(column.list.find("a"), nullptr);
}

// A view that goes before the event loop runs (a panel closed and dropped at once) takes the rows
// that left it in a picture along: their hover and timer callbacks reach into the view.
TEST(PictureOfGoing, TheWidgetGoesNoLaterThanTheViewItLeft) {
    auto* view = new QWidget;
    view->resize(200, 100);
    auto* row = new QWidget(view);
    row->resize(200, 30);
    const QPointer<QWidget> left = row;
    pictureOfGoing(*row);
    ASSERT_TRUE(left) << "gone at once, while an event may still be on its way to it";
    delete view;
    EXPECT_FALSE(left) << "the row outlived the view it left";

    // A view that outlives the picture's stage loses nothing when it goes later.
    QWidget stays;
    const QPointer<QWidget> other = new QWidget(&stays);
    pictureOfGoing(*other);
    runDeferredDeletes();
    EXPECT_FALSE(other);
}

TEST(PlaceInOrder, HoldsExactlyTheWidgetsInOrderAndKeepsTheItemsOfThoseThatStayed) {
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    layout->addSpacing(4);
    layout->addLayout(new QHBoxLayout);
    std::map<char, QWidget*> widgets;
    for (char name : std::string("abcdef")) {
        widgets[name] = new QWidget(&host);
        widgets[name]->setObjectName(QString(QChar(name)));
    }
    // The layout as letters, "|" for anything that is not a widget.
    const auto shown = [&] {
        std::string out;
        for (int i = 0; i < layout->count(); ++i)
            out +=
                layout->itemAt(i)->widget() ? layout->itemAt(i)->widget()->objectName().toStdString() : "|";
        return out;
    };
    const auto itemOf = [&](char name) {
        for (int i = 0; i < layout->count(); ++i)
            if (layout->itemAt(i)->widget() == widgets[name]) return layout->itemAt(i);
        return static_cast<QLayoutItem*>(nullptr);
    };
    struct Step {
        std::string order;
        bool endStretch;
        std::string kept; // widgets whose layout items stay the same
    };
    const Step steps[] = {
        {"abcde", true, ""},   {"abfcde", true, "abcde"}, {"abfde", true, "abfde"},
        {"aedfb", false, "a"}, {"aedfb", false, "aedfb"}, {"", false, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.order);
        std::map<char, QLayoutItem*> before;
        for (char name : step.kept)
            before[name] = itemOf(name);
        std::vector<QWidget*> order;
        for (char name : step.order)
            order.push_back(widgets[name]);
        placeInOrder(layout, order, step.endStretch);
        EXPECT_EQ(shown(), step.order + (step.endStretch ? "|" : ""));
        for (char name : step.kept)
            EXPECT_EQ(itemOf(name), before[name]) << name;
    }
}

TEST(WhenShown, AHiddenViewUpdatesOnceWhenItShowsAgain) {
    QWidget window;
    auto* view = new QWidget(&window);
    int updates = 0;
    auto* shown = new WhenShown(view, [&] { ++updates; });
    shown->request(); // never shown yet: being built
    EXPECT_EQ(updates, 1);
    window.show();
    shown->request();
    EXPECT_EQ(updates, 2);
    window.hide();
    shown->request();
    shown->request();
    EXPECT_EQ(updates, 2);
    EXPECT_TRUE(shown->isPending());
    window.show();
    EXPECT_EQ(updates, 3);
    EXPECT_FALSE(shown->isPending());
}

TEST(WhenShown, ARequestFromInsideTheUpdateRunsItAgainAfterwards) {
    QWidget view;
    int depth = 0, updates = 0;
    WhenShown* shown = nullptr;
    shown = new WhenShown(&view, [&] {
        EXPECT_EQ(++depth, 1);
        if (++updates == 1) shown->request();
        --depth;
    });
    shown->request();
    EXPECT_EQ(updates, 2);
}

// A store step that changes several values the view follows brings it up to date once, after the
// step; a hidden view still waits until it shows.
TEST(WhenShown, RequestsWithinOneStoreStepRunTheUpdateOnceAfterIt) {
    QWidget window;
    int updates = 0;
    auto* shown = new WhenShown(&window, [&] { ++updates; });
    window.show();
    {
        const ChangeBatch step;
        shown->request();
        {
            const ChangeBatch inner;
            shown->request();
        }
        EXPECT_EQ(updates, 0);
        shown->request();
    }
    EXPECT_EQ(updates, 1);
    {
        const ChangeBatch step;
        shown->request();
        shown->flush(); // an update that runs meanwhile takes the request in
        EXPECT_EQ(updates, 2);
    }
    EXPECT_EQ(updates, 2);
    window.hide();
    {
        const ChangeBatch step;
        shown->request();
    }
    EXPECT_EQ(updates, 2);
    window.show();
    EXPECT_EQ(updates, 3);
}

} // namespace quaymark
