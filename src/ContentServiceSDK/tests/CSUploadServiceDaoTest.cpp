#include <gtest/gtest.h>

#include "ContentServiceSDK/CSDaoHelper.h"
#include "ContentServiceSDK/CSEnvironment.h"
#include "ContentServiceSDK/CSErrorCode.h"
#include "ContentServiceSDK/CSServiceConfig.h"
#include "ContentServiceSDK/CSUploadServiceDao.h"
#include "ContentServiceSDK/tests/CSTestSupport.h"
#include "MUPFoundationNetworking/MUPHTTPRequestHandlePool.h"
#include "TDWDataLayer/TDWDataSourceDefine.h"
#include "TDWDataLayer/TDWDbManager.h"
#include "TDWDataLayer/TDWEnvironment.h"
#include "TDWDataLayer/TDWErrorConstants.h"
#include "TDWDataLayer/TDWExtraErrorInfo.h"
#include "plat/Bundle.h"
#include "plat/Exception.h"
#include "plat/Json.h"
#include "support/TestHome.h"
#include "support/TestServer.h"

namespace {

using plat::Value;
using plat::test::Reply;

const std::string kShippedBundle = std::string(APP_SOURCE_DIR) + "/bundle";

class UploadServiceDaoTest : public ::testing::Test {
protected:
    void SetUp() override {
        TDWExtraErrorInfo::registerClass();
        savedHandlers_ = MUPHTTPRequestHandlePool::sharedPool().handlers();
        MUPHTTPRequestHandlePool::sharedPool().setHandlers({});
        plat::Bundle::setMainBundlePath(kShippedBundle);
        TDWDbManager::sharedInstance().resetForTesting();
        TDWEnvironment::setCurrentUserIdProvider([] { return std::optional<std::string>("1001"); });
        cs_test::selectLoopbackEnvironment(api_.baseURL());
    }
    void TearDown() override {
        CSEnvironment::resetForTesting();
        TDWEnvironment::resetForTesting();
        TDWDbManager::sharedInstance().resetForTesting();
        plat::Bundle::setMainBundlePath("");
        MUPHTTPRequestHandlePool::sharedPool().setHandlers(savedHandlers_);
    }
    void installUploadHosts() {
        CSEnvironment::shareInstance()->setUploadHosts(
            plat::Json::parse("{\"upload\":[\"" + upload_.baseURL() + "\"]}").value());
    }

    plat::test::TestHome home_;
    plat::test::TestServer api_;
    plat::test::TestServer upload_;
    std::vector<MUPHTTPRequestHandlePool::Handler> savedHandlers_;
};

TEST_F(UploadServiceDaoTest, ReadsTheServiceDescriptionFromUploadHostZeroThroughTheCache) {
    installUploadHosts();
    upload_.on("GET", "/v0.1/services",
               Reply::json(R"({"name":"svc a&b","host":"https://s3.example","bucket_name":"bk","platform":"s3"})"));
    plat::Error error;
    auto config = CSServiceConfig::reqServiceInfo("svc a&b", &error);
    ASSERT_TRUE(config) << error.description();
    EXPECT_EQ(config->name, "svc a&b");
    EXPECT_EQ(config->host, "https://s3.example");
    EXPECT_EQ(config->bucketName, "bk");
    EXPECT_EQ(config->platform, "s3");

    const auto requests = upload_.requestsTo("/v0.1/services");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].queryValue("serviceName"), "svc a&b");
    EXPECT_FALSE(requests[0].queryValue("b"));
    EXPECT_TRUE(api_.requests().empty());

    // Fresh: answered from the cache.
    ASSERT_TRUE(CSServiceConfig::reqServiceInfo("svc a&b", nullptr));
    EXPECT_EQ(upload_.requestsTo("/v0.1/services").size(), 1u);
}

TEST_F(UploadServiceDaoTest, FailuresReportTheirError) {
    installUploadHosts();
    upload_.on("GET", "/v0.1/services", Reply::json(R"({"code":"CS/SERVICE_NOT_FOUND","message":"no"})", 404));
    plat::Error error;
    EXPECT_FALSE(CSServiceConfig::reqServiceInfo("missing", &error));
    auto info = std::dynamic_pointer_cast<TDWExtraErrorInfo>(error.userInfo().get(TDWErrorResponseKey).asObject());
    ASSERT_TRUE(info) << error.description();
    EXPECT_EQ(info->code(), "CS/SERVICE_NOT_FOUND");
    EXPECT_FALSE(CSServiceConfig::reqServiceInfo("missing", nullptr));

    error = plat::Error();
    EXPECT_FALSE(CSServiceConfig::reqServiceInfo("", &error));
    EXPECT_EQ(error.domain(), CSErrorDomain);
    EXPECT_EQ(error.code(), 0);
    EXPECT_EQ(upload_.requestsTo("/v0.1/services").size(), 2u);
}

TEST_F(UploadServiceDaoTest, WithoutAnUploadHostNothingIsSent) {
    plat::Error error;
    EXPECT_FALSE(CSServiceConfig::reqServiceInfo("svc", &error));
    EXPECT_FALSE(error.domain().empty());
    EXPECT_TRUE(upload_.requests().empty());
    EXPECT_TRUE(api_.requests().empty());
}

TEST_F(UploadServiceDaoTest, ShippedDefinitionAndMissingDocuments) {
    CSUploadServiceDao dao;
    EXPECT_EQ(dao.resourceURI(), "");
    auto define = TDWDataSourceDefine::defineWithDictionary(dao.detailDataSourceDefine());
    ASSERT_TRUE(define.ok()) << define.error().description();
    EXPECT_TRUE(define.value()->isDetail());
    EXPECT_EQ(define.value()->url().rfind("${BaseUrl}/", 0), 0u);
    EXPECT_TRUE(dao.listDataSourceDefine().isNil());

    for (const char* name : {"nope", "../weft_mill/app/config", "", "uploadServiceDao.json"}) {
        try {
            CSDaoHelper::fillToJsonDic(name);
            ADD_FAILURE() << "no exception for " << name;
        } catch (const plat::Exception& e) {
            EXPECT_EQ(e.name(), CSDaoHelper::kObjectNotAvailableException);
            EXPECT_EQ(e.reason(), std::string("数据文件不存在:") + name);
        }
    }
    plat::Bundle::setMainBundlePath(home_.path());
    EXPECT_THROW(dao.detailDataSourceDefine(), plat::Exception);
}

}  // namespace
