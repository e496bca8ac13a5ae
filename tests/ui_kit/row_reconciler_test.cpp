#include "ui/kit/row_reconciler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quaymark;

namespace {

using Ids = std::vector<std::string>;
using Move = RowChanges::Move;

using Indices = std::vector<size_t>;
using Moves = std::vector<Move>;

struct Case {
    const char* name;
    Ids before;
    Ids after;
    Indices removed;
    Indices inserted;
    Moves moved;
};

} // namespace

TEST(RowReconciler, MatchesRowsById) {
    const std::vector<Case> cases = {
        {"same rows", {"a", "b"}, {"a", "b"}, {}, {}, {}},
        {"both empty", {}, {}, {}, {}, {}},
        {"insert in the middle and at the end", {"a", "c"}, {"a", "b", "c", "d"}, {}, {1, 3}, {}},
        {"remove first and last", {"a", "b", "c", "d"}, {"b", "c"}, {0, 3}, {}, {}},
        {"everything new", {"a", "b"}, {"c"}, {0, 1}, {0}, {}},
        {"one row moved to the front", {"a", "b", "c", "d"}, {"d", "a", "b", "c"}, {}, {}, {{3, 0}}},
        {"one row moved to the back", {"a", "b", "c", "d"}, {"b", "c", "d", "a"}, {}, {}, {{0, 3}}},
        {"two swapped", {"a", "b"}, {"b", "a"}, {}, {}, {{1, 0}}},
        {"reversed: all but one move", {"a", "b", "c"}, {"c", "b", "a"}, {}, {}, {{2, 0}, {1, 1}}},
        {"removal shifts nothing into a move", {"a", "b", "c", "d"}, {"a", "x", "c", "d"}, {1}, {1}, {}},
        {"move, insert and remove at once", {"a", "b", "c"}, {"c", "new", "a"}, {1}, {1}, {{2, 0}}},
    };
    for (const auto& c : cases) {
        auto changes = reconcileRowIds(c.before, c.after);
        ASSERT_TRUE(changes) << c.name;
        EXPECT_EQ(changes->removed, c.removed) << c.name;
        EXPECT_EQ(changes->inserted, c.inserted) << c.name;
        EXPECT_EQ(changes->moved, c.moved) << c.name;
        EXPECT_TRUE(changes->changed.empty()) << c.name;
    }
}

TEST(RowReconciler, RefusesRepeatedIds) {
    EXPECT_FALSE(reconcileRowIds(Ids{"a", "b", "a"}, Ids{"a", "b"}));
    EXPECT_FALSE(reconcileRowIds(Ids{"a", "b"}, Ids{"b", "b"}));
    EXPECT_TRUE(reconcileRowIds(Ids{"a"}, Ids{"b"}));
}

TEST(RowReconciler, KeptRowsWithOtherContentAreChanged) {
    struct Row {
        std::string id;
        int cpu;
        bool operator==(const Row&) const = default;
    };
    const std::vector<Row> before = {{"1:3000", 5}, {"2:4000", 0}, {"3:5000", 1}};
    const std::vector<Row> after = {{"3:5000", 1}, {"1:3000", 7}, {"4:6000", 0}};
    auto changes = reconcileRows(before, after, [](const Row& r) { return r.id; });
    ASSERT_TRUE(changes);
    EXPECT_EQ(changes->removed, (std::vector<size_t>{1}));
    EXPECT_EQ(changes->inserted, (std::vector<size_t>{2}));
    EXPECT_EQ(changes->changed, (std::vector<size_t>{1}))
        << "by new index; a moved row with equal content is not";
    EXPECT_EQ(changes->moved.size(), 1u);
    EXPECT_FALSE(changes->empty());
    EXPECT_TRUE(reconcileRows(after, after, [](const Row& r) { return r.id; })->empty());
}
