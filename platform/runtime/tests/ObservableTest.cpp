#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "plat/Observable.h"

namespace plat {
namespace {

TEST(ObservableTest, ObserversSeeOldAndNewValues) {
    Observable<std::string> title("first");
    std::vector<std::pair<std::string, std::string>> changes;
    auto subscription = title.observe([&](const std::string& o, const std::string& n) { changes.emplace_back(o, n); });
    title.set("second");
    title.set("second");  // every set is reported
    EXPECT_FALSE(title.setIfChanged("second"));
    EXPECT_TRUE(title.setIfChanged("third"));
    EXPECT_EQ(title.get(), "third");
    EXPECT_EQ(changes, (std::vector<std::pair<std::string, std::string>>{
                           {"first", "second"}, {"second", "second"}, {"second", "third"}}));
}

TEST(ObservableTest, InitialCallAndEndingTheSubscription) {
    Observable<int> count(5);
    std::vector<int> seen;
    auto subscription = count.observe([&](const int&, const int& n) { seen.push_back(n); }, true);
    EXPECT_EQ(seen, std::vector<int>{5});
    count.set(6);
    subscription.reset();
    count.set(7);
    EXPECT_EQ(seen, (std::vector<int>{5, 6}));
    EXPECT_EQ(count.observerCount(), 0u);
}

TEST(ObservableTest, ObserverRemovedDuringANotificationIsNotCalled) {
    Observable<int> value;
    Subscription second;
    int firstCalls = 0, secondCalls = 0;
    auto first = value.observe([&](const int&, const int&) {
        ++firstCalls;
        second.reset();
    });
    second = value.observe([&](const int&, const int&) { ++secondCalls; });
    value.set(1);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
}

TEST(ObservableTest, SubscriptionMayOutliveTheObservable) {
    Subscription subscription;
    {
        Observable<int> shortLived;
        subscription = shortLived.observe([](const int&, const int&) {});
    }
    subscription.reset();  // nothing left to remove; must not crash
    EXPECT_FALSE(subscription);
}

TEST(ObservableTest, WorksForValuesWithoutADefaultConstructor) {
    struct Size {
        Size(double w, double h) : width(w), height(h) {}
        bool operator==(const Size&) const = default;
        double width, height;
    };
    Observable<Size> size(Size(1, 2));
    double seenWidth = 0;
    auto subscription = size.observe([&](const Size&, const Size& n) { seenWidth = n.width; }, true);
    EXPECT_EQ(seenWidth, 1);
    EXPECT_TRUE(size.setIfChanged(Size(3, 2)));
    EXPECT_EQ(seenWidth, 3);
    EXPECT_EQ(size.get(), Size(3, 2));
}

TEST(ObservableTest, ConcurrentSetsAreAllReported) {
    Observable<int> value;
    std::atomic<int> notifications{0};
    auto subscription = value.observe([&](const int&, const int&) { ++notifications; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i) value.set(t * 1000 + i);
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(notifications.load(), 800);
}

}  // namespace
}  // namespace plat
