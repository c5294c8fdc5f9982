#include "plat/Object.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace plat {
namespace {

class Plain : public Object {};

class Named : public Object {
public:
    std::string className() const override { return "ObjectTestNamed"; }
};

struct Payload {
    int n = 0;
    ~Payload() { ++destroyed; }
    static inline int destroyed = 0;
};

TEST(ObjectTest, ClassNameAndDescription) {
    auto plain = std::make_shared<Plain>();
    EXPECT_EQ(plain->className(), "plat::(anonymous namespace)::Plain");
    auto named = std::make_shared<Named>();
    EXPECT_EQ(named->className(), "ObjectTestNamed");
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<void*>(named.get()));
    EXPECT_EQ(named->description(), std::string("<ObjectTestNamed: ") + address + ">");
    EXPECT_TRUE(named->isMemberOf("ObjectTestNamed"));
    EXPECT_TRUE(named->isKindOf("ObjectTestNamed"));
    EXPECT_FALSE(named->isKindOf("Other"));
    EXPECT_TRUE(named->isEqual(*named));
    EXPECT_FALSE(named->isEqual(*std::make_shared<Named>()));
}

TEST(ObjectTest, AttachmentsHoldValuesAndObjectsByType) {
    auto host = std::make_shared<Plain>();
    host->setAttachment("count", Value(3));
    EXPECT_EQ(host->attachment("count"), Value(3));
    EXPECT_TRUE(host->attachment("missing").isNil());

    auto payload = std::make_shared<Payload>();
    payload->n = 7;
    host->setAttachment("payload", payload);
    EXPECT_EQ(host->attachment<Payload>("payload"), payload);
    EXPECT_EQ(host->attachment<int>("payload"), nullptr);  // stored as another type
    EXPECT_TRUE(host->attachment("payload").isNil());      // not a Value

    auto named = std::make_shared<Named>();
    host->setAttachment("object", named);
    EXPECT_EQ(host->attachment<Named>("object"), named);
    EXPECT_EQ(host->attachment<Object>("object"), named);
    EXPECT_EQ(host->attachment<Plain>("object"), nullptr);

    host->setAttachment("count", Value());
    EXPECT_FALSE(host->hasAttachment("count"));
    host->setAttachment("object", std::shared_ptr<Named>());
    EXPECT_FALSE(host->hasAttachment("object"));
}

TEST(ObjectTest, AttachmentsEndWithTheirHost) {
    Payload::destroyed = 0;
    std::weak_ptr<Payload> watch;
    {
        auto host = std::make_shared<Plain>();
        auto payload = std::make_shared<Payload>();
        watch = payload;
        host->setAttachment("p", std::move(payload));
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(Payload::destroyed, 1);
}

TEST(ObjectTest, WeakSelfDoesNotKeepAlive) {
    auto named = std::make_shared<Named>();
    std::weak_ptr<Named> weak = named->weakSelf<Named>();
    EXPECT_EQ(weak.lock(), named);
    named.reset();
    EXPECT_TRUE(weak.expired());
}

TEST(ObjectTest, AttachmentsAreSafeAcrossThreads) {
    auto host = std::make_shared<Plain>();
    std::vector<std::thread> threads;
    std::atomic<int> seen{0};
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&host, &seen, t] {
            std::string key = "k" + std::to_string(t % 3);
            for (int i = 0; i < 500; ++i) {
                host->setAttachment(key, Value(i));
                if (host->attachment(key).isInteger()) ++seen;
                if (i % 50 == 0) host->removeAttachment(key);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_GT(seen.load(), 0);
}

}  // namespace
}  // namespace plat
