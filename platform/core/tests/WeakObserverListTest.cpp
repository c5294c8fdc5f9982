#include "plat/WeakObserverList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Listener {
    int id = 0;
};
using List = plat::WeakObserverList<Listener>;

std::vector<int> ids(List& list) {
    std::vector<int> result;
    for (const auto& listener : list.live()) result.push_back(listener->id);
    return result;
}

TEST(WeakObserverListTest, KeepsAdditionOrderOnceEachAndIgnoresNull) {
    List list;
    auto first = std::make_shared<Listener>(Listener{1});
    auto second = std::make_shared<Listener>(Listener{2});
    list.add(first);
    list.add(nullptr);
    list.add(second);
    list.add(first);
    EXPECT_EQ(ids(list), (std::vector<int>{1, 2}));

    list.remove(nullptr);
    list.remove(first);
    EXPECT_EQ(ids(list), (std::vector<int>{2}));
    list.remove(first);  // already gone
    EXPECT_EQ(ids(list), (std::vector<int>{2}));
}

TEST(WeakObserverListTest, DoesNotKeepObserversAliveAndForgetsGoneOnes) {
    List list;
    auto kept = std::make_shared<Listener>(Listener{1});
    std::weak_ptr<Listener> watched;
    {
        auto dropped = std::make_shared<Listener>(Listener{2});
        watched = dropped;
        list.add(dropped);
        list.add(kept);
        EXPECT_EQ(ids(list), (std::vector<int>{2, 1}));
    }
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(ids(list), (std::vector<int>{1}));

    // Added after the gone ones were forgotten: it comes last.
    auto again = std::make_shared<Listener>(Listener{3});
    list.add(again);
    EXPECT_EQ(ids(list), (std::vector<int>{1, 3}));
}

TEST(WeakObserverListTest, AnObserverMayChangeTheListWhileTold) {
    List list;
    auto first = std::make_shared<Listener>(Listener{1});
    auto second = std::make_shared<Listener>(Listener{2});
    list.add(first);
    list.add(second);
    std::vector<int> told;
    for (const auto& listener : list.live()) {
        told.push_back(listener->id);
        list.remove(listener);  // would deadlock if live() still held the lock
    }
    EXPECT_EQ(told, (std::vector<int>{1, 2}));
    EXPECT_TRUE(list.live().empty());
}

}  // namespace
