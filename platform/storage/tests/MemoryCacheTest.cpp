#include "plat/MemoryCache.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "plat/NotificationCenter.h"
#include "plat/NotificationNames.h"

namespace plat {
namespace {

class MemoryCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        cache.setEvictionHandler([this](const std::string& key, const Value&) { evicted.push_back(key); });
    }
    MemoryCache cache{"images", 3};
    std::vector<std::string> evicted;
};

TEST_F(MemoryCacheTest, EvictsLeastRecentlyUsedPastTheCountLimit) {
    EXPECT_EQ(cache.name(), "images");
    EXPECT_EQ(cache.countLimit(), 3u);
    cache.setObject(Value(1), "a");
    cache.setObject(Value(2), "b");
    cache.setObject(Value(3), "c");
    EXPECT_EQ(cache.objectForKey("a"), Value(1));  // a is now the most recently used
    cache.setObject(Value(4), "d");
    EXPECT_EQ(evicted, std::vector<std::string>{"b"});
    EXPECT_TRUE(cache.objectForKey("b").isNil());
    EXPECT_EQ(cache.count(), 3u);

    cache.setObject(Value(30), "c");  // replacing counts as a use, not as a new entry
    cache.setCountLimit(1);
    EXPECT_EQ(evicted, (std::vector<std::string>{"b", "a", "d"}));
    EXPECT_EQ(cache.objectForKey("c"), Value(30));

    cache.setObject(Value(), "c");  // nil removes, without an eviction report
    cache.removeObjectForKey("never-there");
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(evicted.size(), 3u);
}

TEST_F(MemoryCacheTest, TotalCostLimit) {
    cache.setCountLimit(0);
    cache.setTotalCostLimit(10);
    cache.setObject(Value("x"), "x", 6);
    cache.setObject(Value("y"), "y", 3);
    EXPECT_EQ(cache.totalCost(), 9u);
    cache.setObject(Value("y2"), "y", 4);  // replacing updates the cost
    EXPECT_EQ(cache.totalCost(), 10u);
    EXPECT_TRUE(evicted.empty());
    cache.setObject(Value("z"), "z", 5);
    EXPECT_EQ(evicted, std::vector<std::string>{"x"});
    EXPECT_EQ(cache.totalCost(), 9u);
    cache.setObject(Value("huge"), "huge", 50);  // alone over the limit: nothing can stay
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.totalCost(), 0u);
}

TEST_F(MemoryCacheTest, EmptiesOnMemoryWarningAndBackground) {
    auto& center = NotificationCenter::defaultCenter();
    for (const char* name :
         {kApplicationDidReceiveMemoryWarningNotification, kApplicationDidEnterBackgroundNotification}) {
        evicted.clear();
        cache.setObject(Value(1), "a");
        cache.setObject(Value(2), "b");
        center.post(kApplicationWillResignActiveNotification);
        EXPECT_EQ(cache.count(), 2u);
        center.post(name);
        EXPECT_EQ(cache.count(), 0u) << name;
        EXPECT_EQ(evicted, (std::vector<std::string>{"b", "a"}));
    }
    auto observers = center.observerCount();
    {
        MemoryCache shortLived("short");
        EXPECT_EQ(center.observerCount(), observers + 2);
    }
    EXPECT_EQ(center.observerCount(), observers);
    center.post(kApplicationDidReceiveMemoryWarningNotification);
}

TEST(MemoryCacheThreads, ConcurrentUseKeepsTheLimit) {
    MemoryCache cache("shared", 50);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&cache, t] {
            for (int i = 0; i < 2000; ++i) {
                std::string key = std::to_string((i * 7 + t) % 120);
                if (i % 3 == 0) {
                    cache.objectForKey(key);
                } else if (i % 50 == 0) {
                    NotificationCenter::defaultCenter().post(kApplicationDidReceiveMemoryWarningNotification);
                } else {
                    cache.setObject(Value(i), key, 1);
                }
                EXPECT_LE(cache.count(), 50u);
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(cache.totalCost(), cache.count());
}

}  // namespace
}  // namespace plat
