#include <gtest/gtest.h>

#include <vector>

#include "MUPFoundationNetworking/MUPHTTPRequestHandlePool.h"

namespace {

struct Recorder : MUPHTTPRequestHandleDelegate {
    explicit Recorder(std::vector<std::string>* log, std::string name,
                      std::optional<std::int64_t> answer = std::nullopt)
        : log(log), name(std::move(name)), answer(answer) {}
    void HandleBeforeRequest(plat::URLRequest& request) override {
        log->push_back(name + ":before");
        request.setValueForHTTPHeaderField(request.valueForHTTPHeaderField("X-Seen").value_or("") + name, "X-Seen");
    }
    std::optional<std::int64_t> handleError(const plat::Error&, const plat::URLRequest&) override {
        if (!answer) return std::nullopt;
        log->push_back(name + ":error");
        return answer;
    }
    std::optional<std::int64_t> handleNoAuthorization(const plat::URLRequest&) override {
        if (!answer) return std::nullopt;
        log->push_back(name + ":noauth");
        return answer;
    }
    std::vector<std::string>* log;
    std::string name;
    std::optional<std::int64_t> answer;
};

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = pool().handlers();
        pool().setHandlers({});
    }
    void TearDown() override { pool().setHandlers(saved_); }
    static MUPHTTPRequestHandlePool& pool() { return MUPHTTPRequestHandlePool::sharedPool(); }
    std::vector<MUPHTTPRequestHandlePool::Handler> saved_;
    std::vector<std::string> log_;
};

TEST_F(PoolTest, NoHandlersChangeNothingAndAnswerZero) {
    plat::URLRequest request("http://h.test/");
    pool().HandleBeforeRequest(request);
    EXPECT_TRUE(request.allHTTPHeaderFields().empty());
    EXPECT_EQ(pool().handleError(plat::Error("d", 1), request), 0);
    EXPECT_EQ(pool().handleNoAuthorization(request), 0);
}

TEST_F(PoolTest, HandlersSeeEachOthersChangesInOrder) {
    pool().addHandler(std::make_shared<Recorder>(&log_, "a"));
    pool().addHandler(std::make_shared<Recorder>(&log_, "b"));
    plat::URLRequest request("http://h.test/");
    pool().HandleBeforeRequest(request);
    EXPECT_EQ(request.valueForHTTPHeaderField("X-Seen"), "ab");
}

TEST_F(PoolTest, AnsweringHooksStopAtTheFirstOneAndSkipSilentHandlers) {
    pool().addHandler(std::make_shared<Recorder>(&log_, "quiet"));
    pool().addHandler(std::make_shared<Recorder>(&log_, "two", 2));
    pool().addHandler(std::make_shared<Recorder>(&log_, "one", 1));
    pool().addHandler(std::make_shared<Recorder>(&log_, "late", 1));
    plat::URLRequest request("http://h.test/");
    EXPECT_EQ(pool().handleError(plat::Error("d", 1), request), 1);
    EXPECT_EQ(pool().handleNoAuthorization(request), 1);
    EXPECT_EQ(log_, (std::vector<std::string>{"two:error", "one:error", "two:noauth", "one:noauth"}));

    pool().setHandlers({std::make_shared<Recorder>(&log_, "a", 5), std::make_shared<Recorder>(&log_, "b", 3)});
    EXPECT_EQ(pool().handleError(plat::Error("d", 1), request), 3) << "the last answer when nobody takes the case";
}

TEST_F(PoolTest, AddedTwiceCalledTwiceRemovedTogether) {
    auto h = std::make_shared<Recorder>(&log_, "h");
    pool().addHandler(h);
    pool().addHandler(h);
    pool().addHandler(nullptr);
    plat::URLRequest request("http://h.test/");
    pool().HandleBeforeRequest(request);
    EXPECT_EQ(log_.size(), 2u);
    pool().removeHandler(h);
    EXPECT_TRUE(pool().handlers().empty());
}

TEST_F(PoolTest, HandlerRemovingItselfDoesNotDisturbTheWalk) {
    struct SelfRemoving : MUPHTTPRequestHandleDelegate {
        std::weak_ptr<MUPHTTPRequestHandleDelegate> self;
        int calls = 0;
        void HandleBeforeRequest(plat::URLRequest&) override {
            ++calls;
            MUPHTTPRequestHandlePool::sharedPool().removeHandler(self.lock());
        }
    };
    auto remover = std::make_shared<SelfRemoving>();
    remover->self = remover;
    pool().addHandler(remover);
    pool().addHandler(std::make_shared<Recorder>(&log_, "after"));
    plat::URLRequest request("http://h.test/");
    pool().HandleBeforeRequest(request);
    pool().HandleBeforeRequest(request);
    EXPECT_EQ(remover->calls, 1);
    EXPECT_EQ(log_, (std::vector<std::string>{"after:before", "after:before"}));
}

}  // namespace
