// The second REST family through the data layer against the python3 gateway.

#include <gtest/gtest.h>

#include "../../elearn_zvapi/tests/GatewayFixture.h"
#include "MUPFoundationNetworking/MUPHTTPRequestHandlePool.h"
#include "TDWDataLayer/TDWErrorConstants.h"
#include "TDWDataLayer/TDWExtraErrorInfo.h"
#include "zideredir_kxp_base/ZvTDWApiModel.h"

using elearn::test::GatewayFixture;

namespace {

class ThingsModel : public ZvTDWApiModel {
public:
    void setUp(const std::string& base) {
        auto dao = ZvTDWRestDao::initWithBaseURL(base);
        dao->addHeader_key("Accept", "application/json");
        dao->addHeader_key("User-Agent", "ThingsModel/2.0");
        dao->addHeader_key("X-Vorn-Authorization", "VORN id=\"k\"");
        setMpApi(dao);
    }
    void getDataFromUrl() override {}
    void ZvApiRequest(const std::shared_ptr<ZvTDWRestDao>&) override { calls += 1; }
    int calls = 0;
};

class RecordingHandler : public MUPHTTPRequestHandleDelegate {
public:
    std::optional<std::int64_t> handleError(const plat::Error& error, const plat::URLRequest& request) override {
        errors.push_back(error);
        requests.push_back(request);
        return 0;
    }
    std::vector<plat::Error> errors;
    std::vector<plat::URLRequest> requests;
};

bool inPool(const std::shared_ptr<ZvTDWApiModel>& model) {
    for (const auto& handler : MUPHTTPRequestHandlePool::sharedPool().handlers()) {
        if (handler.get() == static_cast<MUPHTTPRequestHandleDelegate*>(model.get())) return true;
    }
    return false;
}

}  // namespace

class ZvTDWApiModelTests : public GatewayFixture {
protected:
    std::shared_ptr<ThingsModel> makeModel() {
        auto model = ZvTDWApiModel::modelWith<ThingsModel>(nullptr);
        model->setUp(gateway_->baseURL() + "/api");
        return model;
    }
    static bool finished(const std::shared_ptr<ThingsModel>& model) {
        return model->mpApi()->isSuccess() || model->mpApi()->isFailure();
    }
};

TEST(ZvTDWRestDaoRules, ResourceURIAndListChoice) {
    auto dao = ZvTDWRestDao::initWithBaseURL("https://gw.example/api");
    EXPECT_EQ(dao->baseURL(), "https://gw.example/api/");
    struct Case {
        std::string path, uri;
    };
    for (const Case& c : {Case{"/v1/x", "https://gw.example/api/v1/x"}, Case{"/a", "https://gw.example/api//a"},
                          Case{"v1/x?y=1", "https://gw.example/api/v1/x?y=1"}}) {
        dao->setPath(c.path);
        EXPECT_EQ(dao->resourceURI(), c.uri) << c.path;
    }
    EXPECT_EQ(ZvTDWRestDao::initWithBaseURL("https://gw.example")->baseURL(), "https://gw.example");
    EXPECT_FALSE(ZvTDWApiModel::isListRequest("v1/x?id=1&id=2"));  // the path's first name is no repeat
    EXPECT_TRUE(ZvTDWApiModel::isListRequest("v1/x?a=1&b=2&b=3"));
    EXPECT_FALSE(ZvTDWApiModel::isListRequest("v1/x?id=1&b=2"));
    EXPECT_FALSE(ZvTDWApiModel::isListRequest("v1/x?id=1&id"));
    dao->setHTTPBody(plat::Value::dictionary({{"x", 1}}));
    EXPECT_EQ(std::string(dao->HTTPBody()->begin(), dao->HTTPBody()->end()), "{\"x\":1}");
    dao->setHTTPBody(plat::Value());
    EXPECT_FALSE(dao->HTTPBody());
    EXPECT_EQ(ZvTDWApiModel::responseJSON(std::string(" ")), plat::Value());
    EXPECT_EQ(ZvTDWApiModel::responseJSON(std::string("[1]")), plat::Value::array({1}));
}

TEST_F(ZvTDWApiModelTests, GetCarriesItsOwnQueryHeadersAndMac) {
    signInAndShareKey();
    route("GET", "/api/v1/things", plat::Value::array({1}));
    auto model = makeModel();
    model->setMpUrl("v1/things?a=1");
    model->mpApi()->addParam_key("page", 0);
    model->mpApi()->addParam_key("q", "x y&z");
    model->get();
    ASSERT_TRUE(plat::test::runUntil([&] { return finished(model); }));
    ASSERT_TRUE(model->mpApi()->isSuccess()) << model->mpApi()->error()->description();
    auto log = requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["target"].asString(), "/api/v1/things?a=1&page=0&q=x%20y%26z");
    EXPECT_TRUE(log[0]["mac_ok"].asBool()) << log[0].description();
    EXPECT_EQ(log[0]["headers"]["User-Agent"].asString(), "ThingsModel/2.0");
    EXPECT_EQ(log[0]["headers"]["X-Vorn-Authorization"].asString(), "VORN id=\"k\"");
    EXPECT_EQ(plat::Value(*model->dictResult()), plat::Value::dictionary({{"items", plat::Value::array({1})}}));
    EXPECT_EQ(model->calls, 1);
    EXPECT_FALSE(inPool(model));
}

TEST_F(ZvTDWApiModelTests, DeleteDropsParametersAndPostCarriesTheJsonBody) {
    signInAndShareKey();
    route("DELETE", "/api/v1/things/7", plat::Value::dictionary({{"ok", true}}));
    route("POST", "/api/v1/things", plat::Value::dictionary({{"id", 8}}));
    auto remover = makeModel();
    remover->setMpUrl("v1/things/7");
    remover->mpApi()->addParam_key("force", 1);
    remover->deleteRequest();
    ASSERT_TRUE(plat::test::runUntil([&] { return finished(remover); }));
    auto poster = makeModel();
    poster->setMpUrl("/v1/things");
    poster->mpApi()->setHTTPBody(plat::Value::dictionary({{"name", "n"}}));
    poster->post();
    ASSERT_TRUE(plat::test::runUntil([&] { return finished(poster); }));
    auto log = requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0]["target"].asString(), "/api/v1/things/7");
    EXPECT_TRUE(log[0]["mac_ok"].asBool());
    EXPECT_EQ(log[1]["body"].asString(), "{\"name\":\"n\"}");
    EXPECT_EQ(log[1]["headers"]["Content-Type"].asString(), "application/json;chaarset=UTF-8");
    EXPECT_TRUE(log[1]["mac_ok"].asBool());
    EXPECT_FALSE(inPool(remover));
    EXPECT_FALSE(inPool(poster));
}

TEST_F(ZvTDWApiModelTests, TwoModelsOnOnePathSendTheirOwnParameters) {
    route("GET", "/api/v1/things", plat::Value::array({}));
    auto first = makeModel();
    auto second = makeModel();
    for (const auto& [model, value] : {std::pair{first, "one"}, std::pair{second, "two"}}) {
        model->setMpUrl("v1/things");
        model->mpApi()->addParam_key("who", value);
    }
    first->get();
    second->get();
    ASSERT_TRUE(plat::test::runUntil([&] { return finished(first) && finished(second); }));
    std::set<std::string> queries;
    for (const auto& entry : requests()) queries.insert(entry["query"].asString());
    EXPECT_EQ(queries, (std::set<std::string>{"who=one", "who=two"}));
    EXPECT_FALSE(inPool(first));
    EXPECT_FALSE(inPool(second));
}

TEST_F(ZvTDWApiModelTests, RequestNeverBuiltLeavesThePool) {
    auto model = ZvTDWApiModel::modelWith<ThingsModel>(nullptr);
    model->setMpApi(ZvTDWRestDao::initWithBaseURL(""));
    bool failed = false;
    model->getWithSuccessBlock(nullptr, [&](const auto&, plat::Error*) { failed = true; });
    ASSERT_TRUE(plat::test::runUntil([&] { return failed; }));
    EXPECT_FALSE(inPool(model));
    EXPECT_TRUE(requests().empty());
}

TEST_F(ZvTDWApiModelTests, InvalidTimestampIsHandedToThePoolOnce) {
    gateway_->control(
        {{"route", plat::Value(plat::Dictionary{
                       {"method", "GET"},
                       {"path", "/api/v1/things"},
                       {"status", 401},
                       {"body", plat::Value::dictionary({{"code", "UC/AUTH_INVALID_TIMESTAMP"},
                                                         {"server_time", "2026-12-18T04:00:00.000+0000"}})}})}});
    auto recorder = std::make_shared<RecordingHandler>();
    MUPHTTPRequestHandlePool::sharedPool().addHandler(recorder);
    auto model = makeModel();
    model->setMpUrl("v1/things");
    std::vector<std::string> order;
    model->getWithSuccessBlock(nullptr, [&](const auto&, plat::Error*) {
        order.push_back("failure");
        for (const auto& error : recorder->errors) EXPECT_FALSE(error.domain().empty());
    });
    ASSERT_TRUE(plat::test::runUntil([&] { return finished(model); }));
    MUPHTTPRequestHandlePool::sharedPool().removeHandler(recorder);
    EXPECT_EQ(order, std::vector<std::string>{"failure"});
    std::vector<plat::Error> fabricated;
    std::vector<plat::URLRequest> fabricatedRequests;
    for (std::size_t i = 0; i < recorder->errors.size(); ++i) {
        if (recorder->errors[i].domain().empty()) {
            fabricated.push_back(recorder->errors[i]);
            fabricatedRequests.push_back(recorder->requests[i]);
        }
    }
    ASSERT_EQ(fabricated.size(), 1u);
    EXPECT_EQ(fabricated[0].code(), 0);
    auto info = fabricated[0].userInfo().get(TDWErrorResponseKey).asObjectOf<TDWExtraErrorInfo>();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->code(), "UC/AUTH_INVALID_TIMESTAMP");
    EXPECT_EQ(fabricatedRequests[0].HTTPMethod(), "GET");
    EXPECT_EQ(fabricatedRequests[0].url(), model->mpApi()->resourceURI());
}

TEST_F(ZvTDWApiModelTests, SynchronousFailureStepsThePageBack) {
    route("GET", "/api/v1/things", plat::Value("{}"), 500);
    auto model = makeModel();
    model->setMpUrl("v1/things");
    model->getData_FirstPage_WithRowsPerPage(10);
    for (int i = 0; i < 3; ++i) model->getData_NextPage_WithIsKeepOldData(true);
    ASSERT_EQ(model->getPageCur(), 3);
    uc::test::offMain([&] { model->getSynchronous(); });
    EXPECT_EQ(model->getPageCur(), 2);
    EXPECT_TRUE(model->mpApi()->isFailure());
    EXPECT_FALSE(inPool(model));
    route("GET", "/api/v1/things", plat::Value::array({"s"}));
    model->getData_FirstPage_WithRowsPerPage(10);
    uc::test::offMain([&] { model->getSynchronous(); });
    EXPECT_TRUE(model->mpApi()->isSuccess()) << (model->mpApi()->error() ? model->mpApi()->error()->description() : "");
    ASSERT_TRUE(model->dictResult());
    EXPECT_EQ(model->cacheFile().substr(model->cacheFile().rfind('/') + 1),
              "ZvApi_" + model->className() + "_d41d8cd98f00b204e9800998ecf8427e.plist");
}
