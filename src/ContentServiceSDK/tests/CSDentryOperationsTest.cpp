#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "ContentServiceSDK/CSDentry.h"
#include "ContentServiceSDK/CSEnvironment.h"
#include "ContentServiceSDK/CSContentServiceManager.h"
#include "ContentServiceSDK/CSErrorCode.h"
#include "ContentServiceSDK/CSLog.h"
#include "ContentServiceSDK/CSRecycleService.h"
#include "ContentServiceSDK/tests/CSTestSupport.h"
#include "MUPFoundationNetworking/MUPHTTPRequestHandlePool.h"
#include "MUPFoundationProfiler/MUPLogging.h"
#include "TDWDataLayer/TDWErrorConstants.h"
#include "TDWDataLayer/TDWExtraErrorInfo.h"
#include "plat/Json.h"
#include "support/TestHome.h"
#include "support/TestServer.h"

namespace {

using plat::Value;
using plat::test::Reply;
using Items = std::vector<std::pair<std::string, std::string>>;

Value json(const std::string& text) { return plat::Json::parse(std::string_view(text)).value(); }

class DentryOperationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TDWExtraErrorInfo::registerClass();
        savedHandlers_ = MUPHTTPRequestHandlePool::sharedPool().handlers();
        MUPHTTPRequestHandlePool::sharedPool().setHandlers({});
        cs_test::selectLoopbackEnvironment(server_.baseURL());
        CSEnvironment::shareInstance()->setUploadHosts(json("{\"upload\":[\"" + server_.baseURL() + "\"]}"));
        CSLog::resetForTesting();
        CSLog::initializeCSDynamicLogOutStream();
        server_.onPattern("*", "/v0\\.1/.*", Reply::json(R"({"dentry_id":"d1","name":"n","type":1})"));
    }
    void TearDown() override {
        CSLog::resetForTesting();
        CSEnvironment::resetForTesting();
        MUPHTTPRequestHandlePool::sharedPool().setHandlers(savedHandlers_);
    }
    /// Every line of the exception log files.
    std::vector<std::string> logLines() { return cs_test::exceptionLogLines(); }

    plat::test::TestHome home_;
    plat::test::TestServer server_;
    std::vector<MUPHTTPRequestHandlePool::Handler> savedHandlers_;
};

struct Case {
    const char* name;
    std::function<void(plat::Error*)> call;
    const char* method;
    const char* path;
    Items query;       // decoded, sorted by name
    const char* body;  // JSON, or "" for none
};

TEST_F(DentryOperationsTest, EveryOperationSendsItsRequest) {
    auto entry = std::make_shared<CSDentry>();
    entry->parentId = "p1";
    entry->name = "folder";
    entry->otherName = "Shown";
    entry->info = json(R"({"k":"v"})");
    auto packer = std::make_shared<CSDentry>();
    packer->dentryId = "z9";
    packer->name = "all.zip";
    const std::string s = "s+/=1";  // a session that needs encoding
    const Value ids = json(R"(["a","b"])");
    const std::vector<Case> cases = {
        {"create",
         [&](plat::Error* e) { entry->create(s, 100, 7, e); },
         "POST",
         "/v0.1/dentries",
         {{"session", s}},
         R"({"capacity":100,"expire_days":7,"info":{"k":"v"},"name":"folder","other_name":"Shown","parent_id":"p1","scope":0})"},
        {"edit",
         [&](plat::Error* e) {
             CSDentry edited;
             edited.dentryId = "d1";
             edited.edit(s, e);
         },
         "PUT",
         "/v0.1/dentries/d1",
         {{"session", s}},
         "{}"},
        {"capacity",
         [&](plat::Error* e) { CSDentry::getCapacity(s, "d1", e); },
         "GET",
         "/v0.1/dentries/d1/actions/capacity",
         {{"session", s}},
         ""},
        {"get without session",
         [&](plat::Error* e) { CSDentry::get("", "d1", e); },
         "GET",
         "/v0.1/dentries/d1",
         {},
         ""},
        {"multiGet",
         [&](plat::Error* e) { CSDentry::multiGet(s, "name", ids, json(R"(["/x"])"), e); },
         "PATCH",
         "/v0.1/dentries",
         {{"$orderby", "name"}, {"session", s}},
         R"({"dentry_ids":["a","b"]})"},
        {"multiGet exception",
         [&](plat::Error* e) { CSDentry::multiGet(s, "", Value(), json(R"(["/x"])"), false, e); },
         "PATCH",
         "/v0.1/dentries",
         {{"exception", "false"}, {"session", s}},
         R"({"paths":["/x"]})"},
        {"list",
         [&](plat::Error* e) { CSDentry::list(s, "d1", "/p", "", "time", 0, e); },
         "GET",
         "/v0.1/dentries",
         {{"$orderby", "time"}, {"dentryId", "d1"}, {"session", s}},
         ""},
        {"list by path",
         [&](plat::Error* e) { CSDentry::list(s, "", "/p", "type eq 1", "", 30, e); },
         "GET",
         "/v0.1/dentries",
         {{"$filter", "type eq 1"}, {"$limit", "30"}, {"path", "/p"}, {"session", s}},
         ""},
        {"search",
         [&](plat::Error* e) { CSDentry::searchPath("", "p1", "x", "", "", 7, s, "svc", e); },
         "GET",
         "/v0.1/dentries/actions/search",
         {{"$limit", "7"}, {"name", "x"}, {"parentId", "p1"}, {"session", s}},
         ""},
        {"move",
         [&](plat::Error* e) { CSDentry::move(s, "d1", "d2", e); },
         "PUT",
         "/v0.1/dentries/d1/actions/move",
         {{"session", s}},
         R"({"dst_dentry_id":"d2"})"},
        {"multiMove",
         [&](plat::Error* e) { CSDentry::multiMove(s, "p1", "d2", ids, e); },
         "PATCH",
         "/v0.1/dentries/actions/move",
         {{"session", s}},
         R"({"dentry_ids":["a","b"],"dst_dentry_id":"d2","parent_id":"p1"})"},
        {"addHits",
         [&](plat::Error* e) { CSDentry::addHits("d1", 3, e); },
         "PUT",
         "/v0.1/dentries/d1/actions/hits",
         {},
         R"({"hits":3})"},
        {"addMultiHits",
         [&](plat::Error* e) { CSDentry::addMultiHits(ids, json(R"({"a":1})"), e); },
         "PATCH",
         "/v0.1/dentries/actions/hits",
         {},
         R"({"dentry_ids":["a","b"],"hits":{"a":1}})"},
        {"delete",
         [&](plat::Error* e) { CSDentry::deleteWithSession(s, "d1", e); },
         "DELETE",
         "/v0.1/dentries/d1",
         {{"session", s}},
         ""},
        {"multiDelete",
         [&](plat::Error* e) { CSDentry::multiDelete(s, "p1", ids, e); },
         "PATCH",
         "/v0.1/dentries/actions/delete",
         {{"session", s}},
         R"({"dentry_ids":["a","b"],"parent_id":"p1"})"},
        {"share",
         [&](plat::Error* e) { CSDentry::share(s, "d1", "pw", e); },
         "POST",
         "/v0.1/dentries/d1/actions/share",
         {{"session", s}},
         R"({"password":"pw"})"},
        {"unShare",
         [&](plat::Error* e) { CSDentry::unShare(s, "d1", e); },
         "POST",
         "/v0.1/dentries/d1/actions/unshare",
         {{"session", s}},
         ""},
        {"getShare",
         [&](plat::Error* e) { CSDentry::getShare("d1", e); },
         "GET",
         "/v0.1/share",
         {{"dentryId", "d1"}},
         ""},
        {"checkPassword",
         [&](plat::Error* e) { CSDentry::checkPassword("pw", "d1", e); },
         "POST",
         "/v0.1/share",
         {{"dentryId", "d1"}},
         R"({"password":"pw"})"},
        {"pack rename",
         [&](plat::Error* e) { packer->pack(s, true, ids, Value(), "", 2, e); },
         "POST",
         "/v0.1/dentries/actions/pack",
         {{"rename", "uuid"}, {"session", s}},
         R"({"dentry_id":"z9","dentry_ids":["a","b"],"expire_days":2,"name":"all.zip","path":"","scope":0})"},
        {"asynPack rename",
         [&](plat::Error* e) { packer->asynPack(s, true, ids, Value(), "", 2, e); },
         "POST",
         "/v0.1/dentries/actions/asynpack",
         {{"rename", "1"}, {"session", s}},
         R"({"dentry_id":"z9","dentry_ids":["a","b"],"expire_days":2,"name":"all.zip","path":"","scope":0})"},
        {"packProcess",
         [&](plat::Error* e) { packer->packProcess(s, "d1", "", e); },
         "GET",
         "/v0.1/dentries/actions/pack/process",
         {{"dentryId", "d1"}, {"session", s}},
         ""},
        {"uploadStatus",
         [&](plat::Error* e) {
             CSContentServiceManager::currentManager()->dentryService()->getUploadStatus(s, "/p", "p1", "f", 4, e);
         },
         "GET",
         "/v0.1/upload/actions/status",
         {{"chunks", "4"}, {"name", "f"}, {"parentId", "p1"}, {"session", s}},
         ""},
        {"quickUpload",
         [&](plat::Error* e) {
             CSContentServiceManager::currentManager()->dentryService()->quickUpload(s, "", "/p", "f", "", Value(), 1,
                                                                                     "0123", 0, e);
         },
         "POST",
         "/v0.1/dentries/actions/quick",
         {{"session", s}},
         R"({"expire_days":0,"md5":"0123","name":"f","path":"/p","scope":1})"},
        {"recycle list",
         [&](plat::Error* e) { CSRecycle::list(s, "/p", "d1", "f eq 1", "time", 0, e); },
         "GET",
         "/v0.1/recycle",
         {{"$filter", "f eq 1"}, {"$orderby", "time"}, {"dentryId", "d1"}, {"session", s}},
         ""},
        {"recycle restore",
         [&](plat::Error* e) { CSRecycle::restore(s, ids, e); },
         "PATCH",
         "/v0.1/recycle/actions/restore",
         {{"session", s}},
         R"({"dentry_ids":["a","b"]})"},
        {"recycle delete",
         [&](plat::Error* e) { CSRecycle::deleteWithSession(s, ids, e); },
         "PATCH",
         "/v0.1/recycle/actions/delete",
         {{"session", s}},
         R"({"dentry_ids":["a","b"]})"},
        {"recycle flush",
         [&](plat::Error* e) { CSRecycle::flush(s, e); },
         "POST",
         "/v0.1/recycle/actions/flush",
         {{"session", s}},
         ""},
    };
    for (const auto& c : cases) {
        server_.clearRequests();
        plat::Error error;
        c.call(&error);
        ASSERT_EQ(server_.requestCount(), 1u) << c.name;
        const auto r = *server_.lastRequest();
        EXPECT_EQ(r.method, c.method) << c.name;
        EXPECT_EQ(r.path, c.path) << c.name;
        auto items = r.queryItems();
        std::sort(items.begin(), items.end());
        EXPECT_EQ(items, c.query) << c.name << " " << r.query;
        if (std::string(c.body).empty()) {
            EXPECT_TRUE(r.body.empty()) << c.name << " " << r.body;
        } else {
            EXPECT_EQ(json(r.body), json(c.body)) << c.name << " " << r.body;
        }
    }
}

TEST_F(DentryOperationsTest, SearchLimitsAreClamped) {
    const std::vector<std::pair<std::uint64_t, std::string>> cases = {{0, "20"}, {3, "5"}, {7, "7"}, {5000, "1000"}};
    for (const auto& [limit, sent] : cases) {
        server_.clearRequests();
        plat::Error error;
        CSDentry::searchPath("/p", "", "x", "", "", limit, "s", "", &error);
        ASSERT_TRUE(server_.lastRequest());
        EXPECT_EQ(server_.lastRequest()->queryValue("$limit"), sent) << limit;
    }
}

TEST_F(DentryOperationsTest, BadArgumentsSendNothing) {
    auto entry = std::make_shared<CSDentry>();
    entry->parentId = "p";
    entry->name = "n";
    entry->scope = 2;
    plat::Error error;
    EXPECT_FALSE(entry->create("s", 0, 0, &error));
    EXPECT_EQ(error.domain(), CSErrorDomain);
    EXPECT_EQ(error.localizedDescription(), "参数错误！");
    CSDentry::multiDelete("s", "p", Value(), &error);
    EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(DentryOperationsTest, FailedRequestReturnsServerCodeAndOneRedactedRecord) {
    server_.onPattern("*", "/v0\\.1/dentries/.*",
                      Reply::json(R"({"code":"CS/DENTRY_NOT_FOUND","message":"gone"})", 404));
    MUPHTTPRequestHandlePool::sharedPool().setHandlers({});
    plat::Error error;
    const std::string session = "sess-SECRET-1234";
    EXPECT_FALSE(CSDentry::get(session, "d1", &error));
    EXPECT_EQ(error.domain(), TDWErrorURLDomain);
    auto info = error.userInfo().get(TDWErrorResponseKey).asObject();
    ASSERT_TRUE(info);
    EXPECT_EQ(std::static_pointer_cast<TDWExtraErrorInfo>(info)->code(), "CS/DENTRY_NOT_FOUND");
    CSDentry::share(session, "d1", "hunter2-password", &error);

    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines) {
        ASSERT_EQ(line.back(), '|');
        EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
        const Value record = json(line.substr(0, line.size() - 1));
        EXPECT_EQ(record["status"].asString(), "failed");
        EXPECT_EQ(record["retry_times"].asInt(), 0);
        EXPECT_EQ(record["response"]["status_code"].asInt(), 404);
        EXPECT_TRUE(record["request"]["body"].isNull());
        EXPECT_EQ(record["session"].asString(), "***");
    }
}

}  // namespace
