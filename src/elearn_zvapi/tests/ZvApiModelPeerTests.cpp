// The first REST family against the python3 gateway: signed requests, answer
// forms, callbacks, paging, the per-user result cache and the log.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GatewayFixture.h"
#include "MUPFoundationProfiler/MUPLog.h"
#include "MUPFoundationProfiler/MUPLogging.h"
#include "MUPFoundationProfiler/MUPSystemConsole.h"
#include "plat/FileManager.h"
#include "plat/Sandbox.h"
#include "support/RunProgram.h"

namespace fs = std::filesystem;
using elearn::test::GatewayFixture;

namespace {

class Recorder : public ZvApiDelegate {
public:
    void ZvApiRequest(const std::shared_ptr<::ZvApiRequest>& request) override {
        order.push_back("delegate");
        seen.push_back(request);
    }
    std::vector<std::string> order;
    std::vector<std::shared_ptr<::ZvApiRequest>> seen;
};

class ItemsModel : public ZvApiModel {
public:
    void setUp(const std::string& base, std::vector<std::string>* order = nullptr) {
        auto api = ::ZvApiRequest::initWithBaseURL(base);
        api->addHeader_key("Accept", "application/json");
        api->addHeader_key("User-Agent", "TestModel/1.0");
        api->addHeader_key("X-Vorn-Authorization", "VORN id=\"k\"");
        setMpApi(api);
        order_ = order;
    }
    void getDataFromUrl() override {
        setMpUrl(path);
        mpApi()->addParam_key("page", getPageCur());
        mpApi()->addParam_key("size", getPageRows());
        getWithSuccessBlock(
            [this](const std::shared_ptr<plat::Dictionary>&, plat::Error* error) {
                stateInSuccess = mpApi()->apiState();
                EXPECT_EQ(error, nullptr);
            },
            [this](const std::shared_ptr<plat::Dictionary>& dict, plat::Error* error) {
                stateInFailure = mpApi()->apiState();
                errorSeenInFailure = error && mpApi()->error().has_value();
                EXPECT_EQ(dict, nullptr);
            });
    }
    void ZvApiRequest(const std::shared_ptr<::ZvApiRequest>&) override {
        calls += 1;
        if (order_) order_->push_back("model");
    }
    std::string path = "v1/items?x=1";
    int calls = 0;
    std::int64_t stateInSuccess = -1;
    std::int64_t stateInFailure = -1;
    bool errorSeenInFailure = false;

private:
    std::vector<std::string>* order_ = nullptr;
};

std::string logText() {
    MUPLog::flush();
    std::string all;
    fs::path folder = fs::path(plat::Sandbox::cachesDirectory()) / "Logs";
    if (!fs::exists(folder)) return all;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".log") continue;
        std::ifstream in(entry.path());
        all.append(std::istreambuf_iterator<char>(in), {});
    }
    return all;
}

}  // namespace

class ZvApiModelPeerTests : public GatewayFixture {
protected:
    std::shared_ptr<ItemsModel> makeModel(const std::shared_ptr<Recorder>& delegate = nullptr) {
        auto model = ZvApiModel::modelWith<ItemsModel>(delegate);
        model->setUp(gateway_->baseURL() + "/", delegate ? &delegate->order : nullptr);
        return model;
    }
    static bool finished(const std::shared_ptr<ItemsModel>& model) {
        return model->mpApi()->isSuccess() || model->mpApi()->isFailure();
    }
};

TEST_F(ZvApiModelPeerTests, SignedGetCarriesHeadersPageAndVerifiedMac) {
    signInAndShareKey();
    route("GET", "/v1/items", plat::Value::array({1, 2}));
    auto delegate = std::make_shared<Recorder>();
    auto model = makeModel(delegate);
    model->getData_FirstPage_WithRowsPerPage(10);
    EXPECT_TRUE(model->mpApi()->isSending());
    ASSERT_TRUE(plat::test::runUntil([&] { return finished(model); }));
    ASSERT_TRUE(model->mpApi()->isSuccess());
    EXPECT_EQ(model->stateInSuccess, ::ZvApiRequest::kStateSuccess);

    auto log = requests();
    ASSERT_EQ(log.size(), 1u);
    const auto& seen = log[0];
    EXPECT_EQ(seen["target"].asString(), "/v1/items?x=1&page=0&size=10");
    EXPECT_EQ(seen["headers"]["Accept"].asString(), "application/json");
    EXPECT_EQ(seen["headers"]["User-Agent"].asString(), "TestModel/1.0");
    EXPECT_EQ(seen["headers"]["X-Vorn-Authorization"].asString(), "VORN id=\"k\"");
    EXPECT_TRUE(seen["mac_ok"].isBool() && seen["mac_ok"].asBool()) << seen.description();

    ASSERT_TRUE(model->dictResult());
    EXPECT_EQ(plat::Value(*model->dictResult()), plat::Value::dictionary({{"items", plat::Value::array({1, 2})}}));
    EXPECT_EQ(delegate->order, (std::vector<std::string>{"model", "delegate"}));
    ASSERT_EQ(delegate->seen.size(), 1u);
    EXPECT_TRUE(model->isSelfApi(delegate->seen[0]));
}

TEST_F(ZvApiModelPeerTests, DeleteWithoutParametersIsSignedWithoutTheTrailingQuestionMark) {
    signInAndShareKey();
    route("DELETE", "/v1/items/7", plat::Value::dictionary({{"ok", true}}));
    auto model = makeModel();
    model->setMpUrl("v1/items/7");
    model->deleteFunc();
    ASSERT_TRUE(plat::test::runUntil([&] { return finished(model); }));
    auto log = requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["target"].asString(), "/v1/items/7?");
    EXPECT_TRUE(log[0]["mac_ok"].asBool()) << log[0].description();
}

TEST_F(ZvApiModelPeerTests, UnsignedWithoutUserAndUnchangedWithOwnAuthorization) {
    route("GET", "/v1/items", plat::Value::array({}));
    auto model = makeModel();
    model->getData_FirstPage_WithRowsPerPage(5);
    ASSERT_TRUE(plat::test::runUntil([&] { return finished(model); }));
    EXPECT_TRUE(model->mpApi()->isSuccess());
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_TRUE(requests()[0]["mac_ok"].isNull());

    signInAndShareKey();
    auto own = makeModel();
    own->mpApi()->addHeader_key("Authorization", "Bearer mine");
    own->getData_FirstPage_WithRowsPerPage(5);
    ASSERT_TRUE(plat::test::runUntil([&] { return finished(own); }));
    auto log = requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1]["headers"]["Authorization"].asString(), "Bearer mine");
}

TEST_F(ZvApiModelPeerTests, AnswerFormsBecomeOneDictionary) {
    struct Case {
        std::string body;
        std::string contentType;
        std::optional<plat::Value> expected;
    };
    const std::vector<Case> cases = {
        {"[1,2]", "application/json", plat::Value::dictionary({{"items", plat::Value::array({1, 2})}})},
        {"{\"items\":[3]}", "application/json", plat::Value::dictionary({{"items", plat::Value::array({3})}})},
        {"\"text\"", "text/plain", plat::Value::dictionary({{"result", "text"}})},
        {"", "application/kxp+json", std::nullopt},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        std::string path = "/v1/form" + std::to_string(i);
        route("GET", path, plat::Value(c.body), 200, c.contentType);
        auto model = makeModel();
        model->path = path.substr(1);
        model->cacheLoadWithKey("form" + std::to_string(i));
        model->getData_FirstPage_WithRowsPerPage(1);
        ASSERT_TRUE(plat::test::runUntil([&] { return finished(model); }));
        ASSERT_TRUE(model->mpApi()->isSuccess()) << c.body << " " << model->mpApi()->error()->description();
        if (c.expected) {
            ASSERT_TRUE(model->dictResult()) << c.body;
            EXPECT_EQ(plat::Value(*model->dictResult()), *c.expected) << c.body;
            EXPECT_TRUE(plat::FileManager::exists(model->cacheFile()));
        } else {
            EXPECT_FALSE(model->dictResult());
            EXPECT_FALSE(plat::FileManager::exists(model->cacheFile()));
        }
    }
}

TEST_F(ZvApiModelPeerTests, TwoModelsSentInOneClockTickAcceptOnlyTheirOwnAnswer) {
    route("GET", "/v1/items", plat::Value::array({1}));
    plat::test::VirtualClockScope clock;
    auto delegate = std::make_shared<Recorder>();
    auto first = makeModel(delegate);
    auto second = makeModel(delegate);
    first->getData_FirstPage_WithRowsPerPage(1);
    second->getData_FirstPage_WithRowsPerPage(1);
    ASSERT_EQ(first->timeStamp(), second->timeStamp());
    ASSERT_TRUE(plat::test::runUntil([&] { return finished(first) && finished(second); }));
    ASSERT_EQ(delegate->seen.size(), 2u);
    for (const auto& request : delegate->seen) {
        EXPECT_NE(first->isSelfApi(request), second->isSelfApi(request));
    }
    EXPECT_TRUE(first->isSelfApi(first->mpApi()));
    EXPECT_FALSE(first->isSelfApi(second->mpApi()));
}

TEST_F(ZvApiModelPeerTests, PagingKeepsOldItemsAndCacheFollowsTheResult) {
    route("GET", "/v1/items",
          plat::Value::dictionary({{"items", plat::Value::array({"a"})}, {"total", plat::Value::null()}}));
    auto model = makeModel();
    model->cacheLoadWithKey("k1");
    model->getData_FirstPage_WithRowsPerPage(1);
    ASSERT_TRUE(plat::test::runUntil([&] { return finished(model); }));
    auto kept = model->dictResult();

    route("GET", "/v1/items", plat::Value::dictionary({{"items", plat::Value::array({"b"})}, {"other", 1}}));
    model->getData_NextPage_WithIsKeepOldData(true);
    ASSERT_TRUE(
        plat::test::runUntil([&] { return model->getPageCur() == 1 && finished(model) && requests().size() == 2; }));
    ASSERT_TRUE(plat::test::runUntil([&] { return model->dictResult()->get("items").asArray().size() == 2; }));
    EXPECT_EQ(requests()[1]["query"].asString(), "x=1&page=1&size=1");
    EXPECT_EQ(plat::Value(*model->dictResult()),
              plat::Value::dictionary({{"items", plat::Value::array({"a", "b"})}, {"total", ""}}));

    // An independent reader sees the same content in the cache file.
    std::string file = model->cacheFile();
    EXPECT_EQ(fs::path(file).filename().string(), "ZvApi_" + model->className() + "_k1.plist");
    auto read = plat::test::runProgram(
        {"python3", "-c",
         "import plistlib,json,sys;print(json.dumps(plistlib.load(open(sys.argv[1],'rb')),sort_keys=True))", file});
    ASSERT_TRUE(read.succeeded()) << read.output;
    EXPECT_EQ(read.trimmedOutput(), R"({"dictResult": {"items": ["a", "b"], "total": ""}})");

    // A new model shows the cached answer before any request.
    auto fresh = makeModel();
    fresh->cacheLoadWithKey("k1");
    ASSERT_TRUE(fresh->dictResult());
    EXPECT_EQ(fresh->dictResult()->get("items").asArray().size(), 2u);

    // A failing answer leaves the result and the file; state 3 with the error.
    route("GET", "/v1/items", plat::Value("{\"code\":\"BOOM\"}"), 500);
    model->getData_NextPage_WithIsKeepOldData(true);
    ASSERT_TRUE(plat::test::runUntil([&] { return requests().size() == 3 && finished(model); }));
    EXPECT_TRUE(model->mpApi()->isFailure());
    EXPECT_EQ(model->stateInFailure, ::ZvApiRequest::kStateFailure);
    EXPECT_TRUE(model->errorSeenInFailure);
    EXPECT_EQ(model->dictResult()->get("items").asArray().size(), 2u);
    EXPECT_TRUE(plat::FileManager::exists(file));

    // A screen that kept the old result finds it emptied by the next first page.
    route("GET", "/v1/items", plat::Value::dictionary({{"fresh", 1}}));
    model->getData_FirstPage_WithRowsPerPage(1);
    ASSERT_TRUE(plat::test::runUntil([&] { return requests().size() == 4 && finished(model); }));
    EXPECT_EQ(kept.get(), model->dictResult().get());
    EXPECT_EQ(plat::Value(*kept), plat::Value::dictionary({{"fresh", 1}}));
}

TEST_F(ZvApiModelPeerTests, CacheOfOneUserIsNotReadWithoutThatUser) {
    signInAndShareKey();
    route("GET", "/v1/items", plat::Value::array({"mine"}));
    auto model = makeModel();
    model->cacheLoadWithKey("u");
    model->getData_FirstPage_WithRowsPerPage(1);
    ASSERT_TRUE(plat::test::runUntil([&] { return finished(model); }));
    std::string aliceFile = model->cacheFile();
    ASSERT_TRUE(plat::FileManager::exists(aliceFile));
    EXPECT_NE(aliceFile.find("elearn_zvapi"), std::string::npos);

    UCManager::clearSession();
    auto other = makeModel();
    other->cacheLoadWithKey("u");
    EXPECT_FALSE(other->dictResult());
    EXPECT_NE(other->cacheFile(), aliceFile);
}

TEST_F(ZvApiModelPeerTests, SuccessLineGoesThroughTheFacadeWithSecretsMasked) {
    MUPSystemConsole::setHandler([](const std::string&) {});
    MUPLog::resetForTesting();
    MUPLog::load();
    route("GET", "/v1/items", plat::Value::dictionary({{"client_secret", "s3cr3t-value"}, {"package_key", "pk-9"}}));
    auto model = makeModel();
    model->getData_FirstPage_WithRowsPerPage(1);
    ASSERT_TRUE(plat::test::runUntil([&] { return finished(model); }));
    std::string text = logText();
    MUPLog::resetForTesting();
    MUPSystemConsole::setHandler({});
    EXPECT_NE(text.find("results = "), std::string::npos) << text;
    EXPECT_NE(text.find("client_secret"), std::string::npos);
    EXPECT_EQ(text.find("s3cr3t-value"), std::string::npos);
    EXPECT_EQ(text.find("pk-9"), std::string::npos);
}
