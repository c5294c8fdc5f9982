#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "MUPFoundationNetworking/MUPHTTPRequestHandlePool.h"
#include "TDWDataLayer/NSError+TDWHelper.h"
#include "TDWDataLayer/TDWEnvironment.h"
#include "TDWDataLayer/TDWErrorConstants.h"
#include "TDWDataLayer/TDWResponseErrorConversion.h"
#include "TDWDataLayer/TDWRestDao.h"
#include "TestModels.h"
#include "plat/Exception.h"
#include "plat/Json.h"
#include "plat/MainThread.h"
#include "support/RunLoopPump.h"
#include "support/TestServer.h"

namespace {

using plat::Value;
using plat::test::RecordedRequest;
using plat::test::Reply;
using tdw::test::TokenModel;

class TokensDao : public TDWRestDao {
public:
    explicit TokensDao(std::string base) : base_(std::move(base)) {}
    std::string resourceURI() const override { return base_.empty() ? "" : base_ + "/users/${user_id}/tokens"; }

private:
    std::string base_;
};

struct AsyncOutcome {
    bool done = false;
    bool onMain = false;
    Value result;
    std::optional<plat::Error> error;
    TDWRestDao::Success success() {
        return [this](const Value& v) {
            onMain = plat::MainThread::isCurrent();
            result = v;
            done = true;
        };
    }
    TDWRestDao::Failure failure() {
        return [this](const plat::Error& e) {
            onMain = plat::MainThread::isCurrent();
            error = e;
            done = true;
        };
    }
};

class RestDaoTest : public ::testing::Test {
protected:
    void SetUp() override {
        tdw::test::registerTestModels();
        savedHandlers_ = MUPHTTPRequestHandlePool::sharedPool().handlers();
        MUPHTTPRequestHandlePool::sharedPool().setHandlers({});
        TDWEnvironment::setLanguageProvider([] { return std::optional<std::string>("zh-Hans"); });
    }
    void TearDown() override {
        MUPHTTPRequestHandlePool::sharedPool().setHandlers(savedHandlers_);
        TDWEnvironment::resetForTesting();
    }
    /// Every method on the tokens path answers with a body echoing the method.
    void answerEveryVerb(const std::string& path, const std::string& json) {
        server_.onPattern("*", path, Reply::json(json));
    }
    Value bodyOf(const RecordedRequest& r) {
        return r.body.empty() ? Value() : plat::Json::parse(r.body).valueOr(Value("unparsable"));
    }

    plat::test::TestServer server_;
    std::shared_ptr<TokensDao> dao_ = std::make_shared<TokensDao>(server_.baseURL());
    std::vector<MUPHTTPRequestHandlePool::Handler> savedHandlers_;
};

struct VerbCase {
    const char* name;
    const char* method;
    bool sendsBody;
    bool onUniqueResource;
    std::function<Value(TDWRestDao&, const Value& body, const Value& params, plat::Error*)> sync;
    std::function<void(TDWRestDao&, const Value& body, const Value& params, AsyncOutcome&)> async;
};

std::vector<VerbCase> verbCases() {
    const std::string cls = "TokenModel";
    return {
        {"get", "GET", false, true,
         [cls](TDWRestDao& d, const Value&, const Value& p, plat::Error* e) { return d.get(p, cls, e); },
         [cls](TDWRestDao& d, const Value&, const Value& p, AsyncOutcome& o) {
             d.getAsynchronous(p, cls, o.success(), o.failure());
         }},
        {"list", "GET", false, false,
         [cls](TDWRestDao& d, const Value&, const Value& p, plat::Error* e) { return d.list(p, cls, e); },
         [cls](TDWRestDao& d, const Value&, const Value& p, AsyncOutcome& o) {
             d.listAsynchronous(p, cls, o.success(), o.failure());
         }},
        {"post", "POST", true, false,
         [cls](TDWRestDao& d, const Value& b, const Value& p, plat::Error* e) { return d.post(b, p, cls, e); },
         [cls](TDWRestDao& d, const Value& b, const Value& p, AsyncOutcome& o) {
             d.postAsynchronous(b, p, cls, o.success(), o.failure());
         }},
        {"put", "PUT", true, true,
         [cls](TDWRestDao& d, const Value& b, const Value& p, plat::Error* e) { return d.put(b, p, cls, e); },
         [cls](TDWRestDao& d, const Value& b, const Value& p, AsyncOutcome& o) {
             d.putAsynchronous(b, p, cls, o.success(), o.failure());
         }},
        {"patch", "PATCH", true, true,
         [cls](TDWRestDao& d, const Value& b, const Value& p, plat::Error* e) { return d.patch(b, p, cls, e); },
         [cls](TDWRestDao& d, const Value& b, const Value& p, AsyncOutcome& o) {
             d.patchAsynchronous(b, p, cls, o.success(), o.failure());
         }},
        {"delete", "DELETE", false, true,
         [cls](TDWRestDao& d, const Value&, const Value& p, plat::Error* e) { return d.delete_(p, cls, e); },
         [cls](TDWRestDao& d, const Value&, const Value& p, AsyncOutcome& o) {
             d.deleteAsynchronous(p, cls, o.success(), o.failure());
         }},
    };
}

TEST_F(RestDaoTest, EveryVerbSendsItsMethodPathAndBodyAndMapsTheAnswer) {
    answerEveryVerb("/users/7/tokens(/.*)?", R"({"access_token":"t1","user_id":7})");
    const Value body = Value::dictionary({{"name", "n"}, {"n", 1}});
    const Value params = Value::dictionary({{"user_id", 7}, {"unused", "x"}});
    for (const auto& verb : verbCases()) {
        for (bool withObjectId : {false, true}) {
            dao_->setObjectId(withObjectId ? "a b" : "");
            server_.clearRequests();
            plat::Error error;
            Value answer = verb.sync(*dao_, body, params, &error);
            AsyncOutcome outcome;
            verb.async(*dao_, body, params, outcome);
            ASSERT_TRUE(plat::test::runUntil([&] { return outcome.done; })) << verb.name;
            EXPECT_TRUE(outcome.onMain) << verb.name;
            ASSERT_FALSE(outcome.error) << verb.name << ": " << outcome.error->description();

            for (const Value* mapped : {&answer, &outcome.result}) {
                auto model = mapped->asObjectOf<TokenModel>();
                ASSERT_TRUE(model) << verb.name << " " << mapped->description();
                EXPECT_EQ(model->token(), "t1");
            }
            auto requests = server_.requests();
            ASSERT_EQ(requests.size(), 2u) << verb.name;
            const std::string expectedTarget =
                withObjectId && verb.onUniqueResource ? "/users/7/tokens/a%20b" : "/users/7/tokens";
            for (const auto& r : requests) {
                EXPECT_EQ(r.method, verb.method) << verb.name;
                EXPECT_EQ(r.target, expectedTarget) << verb.name << " object id " << withObjectId;
                EXPECT_EQ(bodyOf(r), verb.sendsBody ? body : Value()) << verb.name;
                EXPECT_EQ(r.header("Accept-Language"), "zh-CN") << verb.name;
            }
        }
    }
}

TEST_F(RestDaoTest, AnswersMapByTheThreeWayRuleOrComeBackAsJSONWithoutAClass) {
    server_.onSequence("GET", "/users/1/tokens",
                       {Reply::json(R"([{"access_token":"a"},{"access_token":"b"}])"),
                        Reply::json(R"({"items":[{"access_token":"c"}],"count":1})"),
                        Reply::json(R"({"access_token":"d"})"), Reply::json(R"({"items":[{"access_token":"e"}]})")});
    const Value params = Value::dictionary({{"user_id", 1}});
    plat::Error error;
    Value list = dao_->get(params, "TokenModel", &error);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].asObjectOf<TokenModel>()->token(), "b");
    Value items = dao_->get(params, "TokenModel", &error);
    ASSERT_TRUE(items.isArray());
    EXPECT_EQ(items[0].asObjectOf<TokenModel>()->token(), "c");
    EXPECT_EQ(dao_->get(params, "TokenModel", &error).asObjectOf<TokenModel>()->token(), "d");
    EXPECT_EQ(dao_->get(params, "", &error),
              Value::dictionary({{"items", Value::array({Value::dictionary({{"access_token", "e"}})})}}));
}

TEST_F(RestDaoTest, AFailedStatusCarriesTheServersErrorBody) {
    server_.on("GET", "/users/9/tokens",
               Reply::json(R"({"code":"UC/USER_NOT_FOUND","message":"x","request_id":"r","host_id":"h",)"
                           R"("server_time":"2015-10-12T12:00:00.000+0800"})",
                           404));
    const Value params = Value::dictionary({{"user_id", 9}});
    std::vector<plat::Error> errors(2);
    EXPECT_EQ(dao_->get(params, "TokenModel", &errors[0]), Value());
    AsyncOutcome outcome;
    dao_->getAsynchronous(params, "TokenModel", outcome.success(), outcome.failure());
    ASSERT_TRUE(plat::test::runUntil([&] { return outcome.done; }));
    ASSERT_TRUE(outcome.error);
    errors[1] = *outcome.error;
    for (const auto& error : errors) {
        EXPECT_EQ(error.domain(), TDWErrorURLDomain);
        EXPECT_EQ(error.code(), -1011);
        EXPECT_EQ(error.userInfo().get(TDWErrorHTTPStatusCodeKey), Value(404));
        auto info = tdw_KXPErrorInfo(error);
        ASSERT_TRUE(info);
        EXPECT_EQ(error.userInfo().get(TDWErrorResponseKey).asObjectOf<TDWExtraErrorInfo>(), info);
        EXPECT_EQ(info->code(), "UC/USER_NOT_FOUND");
        EXPECT_EQ(info->message(), "x");
        EXPECT_EQ(info->requestID(), "r");
        EXPECT_EQ(info->hostID(), "h");
        EXPECT_EQ(info->serverTime(), "2015-10-12T12:00:00.000+0800");
        EXPECT_TRUE(info->errorTime());
        EXPECT_EQ(tdw_errorCode(error), "UC/USER_NOT_FOUND");
        EXPECT_EQ(error.localizedDescription(), "x");
        ASSERT_TRUE(error.underlyingError());
        EXPECT_EQ(error.underlyingError()->code(), -1011);
    }
}

TEST_F(RestDaoTest, ANonJSONErrorBodyGivesTheParseErrorAndTransportErrorsPassUnchanged) {
    server_.on("GET", "/users/3/tokens", Reply::text("<html>oops</html>", 500, "text/html"));
    plat::Error error;
    dao_->get(Value::dictionary({{"user_id", 3}}), "", &error);
    EXPECT_NE(error.domain(), TDWErrorURLDomain);
    EXPECT_FALSE(tdw_isKXPError(error));
    ASSERT_TRUE(error.underlyingError());
    EXPECT_EQ(error.underlyingError()->code(), -1011);

    server_.on("GET", "/users/4/tokens", Reply::dropConnection());
    plat::Error transport;
    dao_->get(Value::dictionary({{"user_id", 4}}), "", &transport);
    EXPECT_EQ(transport.domain(), plat::kURLErrorDomain);
    EXPECT_EQ(tdw_errorCode(transport), std::to_string(transport.code()));
}

TEST_F(RestDaoTest, AnEmptyResourceURIFailsAtOnceWithoutSending) {
    TokensDao empty("");
    plat::Error error;
    EXPECT_EQ(empty.get(Value(), "", &error), Value());
    EXPECT_EQ(error.domain(), plat::kURLErrorDomain);
    EXPECT_EQ(error.code(), -1000);
    EXPECT_EQ(error.localizedDescription(), "resourceURI:方法返回URI为空");
    AsyncOutcome outcome;
    empty.postAsynchronous(Value::dictionary({{"a", 1}}), Value(), "", outcome.success(), outcome.failure());
    ASSERT_TRUE(plat::test::runUntil([&] { return outcome.done; }));
    EXPECT_TRUE(outcome.onMain);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->localizedDescription(), "resourceURI:方法返回URI为空");
    EXPECT_EQ(server_.requestCount(), 0u);

    TDWRestDao base;
    EXPECT_THROW((void)base.resourceURI(), plat::Exception);
}

TEST_F(RestDaoTest, ModelBodiesGoAsTheirJSONDictionaries) {
    server_.on("POST", "/users/5/tokens", Reply::json("{}"));
    auto model = std::make_shared<TokenModel>();
    model->setToken("tk");
    model->setUserId(5);
    plat::Error error;
    dao_->post(Value(model), Value::dictionary({{"user_id", 5}}), "", &error);
    dao_->post(Value::array({Value(model)}), Value::dictionary({{"user_id", 5}}), "", &error);
    auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(bodyOf(requests[0]), Value::dictionary({{"access_token", "tk"}, {"user_id", 5}}));
    EXPECT_EQ(bodyOf(requests[1]), Value::array({Value::dictionary({{"access_token", "tk"}, {"user_id", 5}})}));
}

TEST_F(RestDaoTest, CompletionBlockSeesEveryExchangeAnd401ReachesTheHandlers) {
    struct Handler : MUPHTTPRequestHandleDelegate {
        std::optional<std::int64_t> handleNoAuthorization(const plat::URLRequest& r) override {
            urls.push_back(r.url());
            return 1;
        }
        std::vector<std::string> urls;
    };
    auto handler = std::make_shared<Handler>();
    MUPHTTPRequestHandlePool::sharedPool().addHandler(handler);
    server_.on("GET", "/users/1/tokens", Reply::json(R"({"access_token":"ok"})"));
    server_.on("GET", "/users/2/tokens", Reply::json(R"({"code":"UC/AUTH_INVALID_TIMESTAMP"})", 401));

    struct Seen {
        std::string url;
        int status;
        bool failed;
        bool onMain;
    };
    std::vector<Seen> seen;
    dao_->setRestCompletion([&](const plat::URLRequest& request, const std::shared_ptr<plat::HTTPURLResponse>& response,
                                const std::optional<plat::Error>& error) {
        seen.push_back(
            {request.url(), response ? response->statusCode() : 0, error.has_value(), plat::MainThread::isCurrent()});
    });
    plat::Error error;
    dao_->get(Value::dictionary({{"user_id", 1}}), "", &error);
    std::thread worker([&] { dao_->get(Value::dictionary({{"user_id", 2}}), "", &error); });
    worker.join();
    AsyncOutcome outcome;
    dao_->getAsynchronous(Value::dictionary({{"user_id", 2}}), "", outcome.success(), outcome.failure());
    ASSERT_TRUE(plat::test::runUntil([&] { return outcome.done; }));

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].status, 200);
    EXPECT_FALSE(seen[0].failed);
    EXPECT_EQ(seen[1].status, 401);
    EXPECT_TRUE(seen[1].failed);
    EXPECT_FALSE(seen[1].onMain) << "synchronous verbs report on the calling thread";
    EXPECT_TRUE(seen[2].onMain);
    EXPECT_EQ(handler->urls,
              (std::vector<std::string>{server_.url("/users/2/tokens"), server_.url("/users/2/tokens")}));
    EXPECT_EQ(tdw_errorCode(*outcome.error), "UC/AUTH_INVALID_TIMESTAMP");
}

TEST_F(RestDaoTest, SixRequestsRunAtOnce) {
    auto gate = server_.makeGate();
    server_.onPattern("GET", "/users/[0-9]+/tokens", Reply::json("{}").heldBy(gate));
    std::atomic<int> finished = 0;
    for (int i = 0; i < 8; ++i) {
        dao_->getAsynchronous(
            Value::dictionary({{"user_id", i}}), "", [&](const Value&) { ++finished; },
            [&](const plat::Error&) { ++finished; });
    }
    ASSERT_TRUE(server_.waitForRequests(6));
    ASSERT_TRUE(plat::test::runUntil([&] { return server_.inFlight() == 6; }));
    EXPECT_EQ(server_.requestCount(), 6u);
    gate->release();
    ASSERT_TRUE(plat::test::runUntil([&] { return finished == 8; }, 30));
    EXPECT_EQ(server_.maxInFlight(), 6u);
}

}  // namespace
