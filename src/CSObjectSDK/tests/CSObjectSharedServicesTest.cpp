// The object-service client's shared pieces: the request-manager pool, the
// error conversion, the resource bundle and the S3 environment.

#include <gtest/gtest.h>

#include "CSObjectSDK/CSObjectErrorCode.h"
#include "CSObjectSDK/CSObjectSDKHelper.h"
#include "CSObjectSDK/CSOperationHandlePool.h"
#include "CSObjectSDK/CephS3Environment.h"
#include "TDWDataLayer/TDWErrorConstants.h"
#include "TDWDataLayer/TDWExtraErrorInfo.h"
#include "plat/FileManager.h"
#include "plat/HTTPResponseSerializer.h"
#include "support/TestHome.h"

namespace {

TEST(CSOperationHandlePoolTest, OnePoolWhoseManagerIsMadeOnFirstUse) {
    auto pool = CSOperationHandlePool::shareOperationHandle();
    EXPECT_EQ(pool, CSOperationHandlePool::shareOperationHandle());
    pool->setMupHttpRequestManager(nullptr);
    pool->setTaskIds(std::nullopt);
    EXPECT_TRUE(pool->handleOperationWithTaskId("t1"));
    auto manager = pool->mupHttpRequestManager();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager, pool->mupHttpRequestManager());
    // A known id with no operation of that name in the queue may run.
    pool->setTaskIds(std::map<std::string, std::string>{{"t1", "t1"}});
    EXPECT_TRUE(pool->handleOperationWithTaskId("t1"));
    pool->setTaskIds(std::nullopt);
}

TEST(CSObjectErrorCodeTest, AServiceBodyIsAttachedAndOtherErrorsPass) {
    TDWExtraErrorInfo::registerClass();
    const std::string body = R"({"code":"CS/SESSION_EXPIRED","message":"session过期"})";
    const plat::Error withBody(
        "NSURLErrorDomain", -1011,
        plat::Dictionary{{plat::kResponseSerializationErrorDataKey, plat::dataFromString(body)}});
    const plat::Error converted = CSObjectErrorCode::getTDWErrorWithMUPDownloadError(withBody);
    EXPECT_EQ(converted.domain(), "NSURLErrorDomain");
    EXPECT_EQ(converted.code(), -1011);
    EXPECT_TRUE(converted.userInfo().contains(TDWErrorResponseKey));
    EXPECT_TRUE(CephS3Error::getTDWErrorWithMUPDownloadError(withBody).userInfo().contains(TDWErrorResponseKey));
    const plat::Error plain("NSURLErrorDomain", -1004, plat::Dictionary{});
    EXPECT_EQ(CSObjectErrorCode::getTDWErrorWithMUPDownloadError(plain).userInfo().size(), 0u);
    const plat::Error notJson(
        "D", 1, plat::Dictionary{{plat::kResponseSerializationErrorDataKey, plat::dataFromString("<html>")}});
    EXPECT_FALSE(CSObjectErrorCode::getTDWErrorWithMUPDownloadError(notJson).userInfo().contains(TDWErrorResponseKey));
}

class CSObjectSDKHelperTest : public plat::test::TestHomeFixture {};

TEST_F(CSObjectSDKHelperTest, TheInnerBundleWinsAndTheFirstAnswerStays) {
    const std::string outer = homePath() + "/Outer";
    ASSERT_TRUE(plat::FileManager::createDirectory(outer + "/CSObjectSDKBundle.bundle"));
    ASSERT_TRUE(plat::FileManager::writeFile(outer + "/CSObjectSDKBundle.bundle/x.txt", std::string("x")));
    auto bundle = CSObjectSDKHelper::resourceBundle(plat::Bundle::bundleWithPath(outer));
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(bundle->pathForResource("x", "txt"));
    EXPECT_EQ(CSObjectSDKHelper::resourceBundle(plat::Bundle::bundleWithPath(homePath())), bundle);
}

TEST(CephS3EnvironmentTest, NumbersSelectTheBasesAndTheAccessObjectsFollow) {
    auto environment = CephS3Environment::shareInstance();
    environment->reset();
    EXPECT_FALSE(environment->storeBase());
    EXPECT_EQ(CephS3UploadDao().resourceURI(), "");
    CephS3Environment::Hosts hosts{"https://d.example/", "https://r.example/", "https://b.example/",
                                   "https://c.example/", "https://q.example/"};
    environment->setHosts(hosts);
    environment->setCephS3ServiceEnvironment(0);
    EXPECT_EQ(environment->storeBase(), "https://d.example/v0.1");
    EXPECT_EQ(environment->detourBase(), "https://b.example/v0.1");
    environment->setCephS3ServiceEnvironment(1);
    environment->setCephS3ServiceEnvironment(2);
    EXPECT_EQ(environment->storeBase(), "https://r.example/v0.1");
    EXPECT_EQ(environment->detourBase(), "https://q.example/v0.1");
    environment->setCephS3ServiceEnvironment(9);
    EXPECT_EQ(environment->detourBase(), "https://q.example/v0.1");
    EXPECT_EQ(CephS3UploadDao().resourceURI(), "https://r.example/v0.1/${bucketname}/${objectname}");
    EXPECT_EQ(CephS3detourUploadDao().resourceURI(),
              "https://q.example/v0.1/upload?session=${session}&direct=${direct}");
    environment->reset();
}

}  // namespace
