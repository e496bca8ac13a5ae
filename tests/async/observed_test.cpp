#include "async/observed.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace quaymark;

TEST(Observed, EqualAssignmentTellsNobodyButChangesAndInPlaceEditsDo) {
    Observed<std::vector<int>> list;
    int calls = 0;
    auto sub = list.observe([&] { ++calls; });

    list = {1, 2};
    EXPECT_EQ(calls, 1);
    list = {1, 2};
    EXPECT_EQ(calls, 1) << "equal value";
    list = {2, 1};
    EXPECT_EQ(calls, 2) << "order differs";
    list.mutate([](auto& v) { v.push_back(3); });
    list.mutate([](auto&) {});
    EXPECT_EQ(calls, 4) << "in-place changes always tell";
    EXPECT_EQ(list.get(), (std::vector<int>{2, 1, 3}));
    // Exchanging tells as assigning does, and hands the old value back.
    EXPECT_EQ(list.exchange({2, 1, 3}), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(list.exchange({7}), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(list.get(), std::vector<int>{7});

    sub.cancel();
    list.set({});
    EXPECT_EQ(calls, 5);
}

TEST(Observed, AlwaysObservedTellsOnEveryAssignment) {
    AlwaysObserved<std::map<int, std::string>> tunnels;
    int calls = 0;
    auto sub = tunnels.observe([&] { ++calls; });
    tunnels = tunnels.get();
    tunnels.set({});
    EXPECT_EQ(calls, 2);
}

TEST(Observed, TrackingFiresOnceForTheValuesThatWereRead) {
    Observed<int> read(1), unread(1);
    int fired = 0;
    auto token = withObservationTracking([&] { (void)read.get(); }, [&] { ++fired; });
    unread = 2;
    EXPECT_EQ(fired, 0);
    read = 2;
    read = 3;
    EXPECT_EQ(fired, 1);

    // Dropping the token stops it.
    auto dropped = withObservationTracking([&] { (void)read.get(); }, [&] { ++fired; });
    dropped.reset();
    read = 4;
    EXPECT_EQ(fired, 1);
}

namespace {

template <class P>
concept Writable = requires(P& p, typename P::value_type v) {
    p = v;
    p.set(v);
    p.mutate([](auto&) {});
};

struct Owner {
    OwnedObserved<Owner, int> value;
    void change(int v) { value = v; }
};

} // namespace

TEST(Observed, OnlyTheOwnerWritesAnOwnedValue) {
    static_assert(Writable<Observed<int>>);
    static_assert(!Writable<OwnedObserved<Owner, int>>);
    Owner owner;
    int calls = 0;
    auto sub = owner.value.observe([&] { ++calls; });
    owner.change(1);
    owner.change(1);
    EXPECT_EQ(owner.value.get(), 1);
    EXPECT_EQ(calls, 1);
}

// Work handed over during a store step waits for the outermost batch to close, in order; outside a
// batch, and once it has closed, it runs at once.
TEST(Observed, ChangeBatchHoldsWorkUntilTheOutermostBatchCloses) {
    std::vector<std::string> ran;
    afterChanges([&] { ran.push_back("alone"); });
    EXPECT_EQ(ran, std::vector<std::string>{"alone"});
    {
        const ChangeBatch outer;
        afterChanges([&] { ran.push_back("first"); });
        {
            const ChangeBatch inner;
            afterChanges([&] {
                ran.push_back("second");
                EXPECT_FALSE(ChangeBatch::isOpen());
                afterChanges([&] { ran.push_back("handed on"); });
            });
        }
        EXPECT_TRUE(ChangeBatch::isOpen());
        EXPECT_EQ(ran.size(), 1u);
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"alone", "first", "second", "handed on"}));
}
