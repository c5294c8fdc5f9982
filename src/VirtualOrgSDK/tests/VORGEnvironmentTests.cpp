#include <gtest/gtest.h>

#include "UCSDK/UCServiceHosts.h"
#include "VirtualOrgSDK/VORGDaoHelper.h"
#include "VirtualOrgSDK/VORGDaos.h"
#include "VirtualOrgSDK/VORGEnvironment.h"
#include "plat/Exception.h"

namespace {

class VORGEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override { VORGEnvironment::resetForTesting(); }
    void TearDown() override { VORGEnvironment::resetForTesting(); }
};

TEST_F(VORGEnvironmentTest, BeforeAnySelectionTheDebugBaseServesWhileTheNumberIsFour) {
    EXPECT_EQ(VORGEnvironment::serverEnvironment(), 4);
    EXPECT_EQ(VORGEnvironment::currentAPIURL(), "http://vorg-debug.example.invalid/v0.1");
}

TEST_F(VORGEnvironmentTest, SelectionVersionAndSlash) {
    VORGEnvironment::setServerEnvironment(4);
    EXPECT_EQ(VORGEnvironment::currentAPIURL(), "https://vorg.example.invalid/v0.1");
    VORGEnvironment::setServerEnvironment(9);
    EXPECT_EQ(VORGEnvironment::serverEnvironment(), 9);
    EXPECT_EQ(VORGEnvironment::currentAPIURL(), "https://vorg.example.invalid/v0.1") << "9 keeps the base";

    VORGEnvironment::setServerVersion(2);
    EXPECT_EQ(VORGEnvironment::serverVersion(), 2);
    EXPECT_EQ(VORGEnvironment::currentAPIURL(), "https://vorg.example.invalid/v0.1") << "2 keeps the path";
    VORGEnvironment::setServerVersion(0);
    EXPECT_EQ(VORGEnvironment::currentAPIURL(), "https://vorg.example.invalid/v0.1");

    VORGEnvironment::setEnvironmentBase(5, "https://private.example.invalid");
    VORGEnvironment::setServerEnvironment(5);
    EXPECT_EQ(VORGEnvironment::currentAPIURL(), "https://private.example.invalid/v0.1") << "one \"/\" added";
    VORGEnvironment::setEnvironmentBase(5, "");
    VORGEnvironment::setServerEnvironment(5);
    EXPECT_EQ(VORGEnvironment::currentAPIURL(), std::nullopt);
}

TEST_F(VORGEnvironmentTest, ASwitchReplacesTheSelectedBaseAmongTheServiceHosts) {
    auto& hosts = UCServiceHosts::shared();
    VORGEnvironment::setEnvironmentBase(0, "http://dev.vorg.test:8080/");
    VORGEnvironment::setEnvironmentBase(2, "http://test.vorg.test/");
    VORGEnvironment::setEnvironmentBase(3, "http://beta.vorg.test/");
    ASSERT_TRUE(hosts.addServiceBaseURL("http://beta.vorg.test/"));  // configured by another module

    VORGEnvironment::setServerEnvironment(0);
    EXPECT_TRUE(hosts.isServiceURL("http://dev.vorg.test:8080/v0.1/virtual_organizations/1"));
    VORGEnvironment::setServerEnvironment(2);
    EXPECT_FALSE(hosts.isServiceURL("http://dev.vorg.test:8080/v0.1/virtual_organizations/1"))
        << "an abandoned base is signed for no more";
    EXPECT_TRUE(hosts.isServiceURL("http://test.vorg.test/v0.1/x"));
    VORGEnvironment::setServerEnvironment(9);
    EXPECT_TRUE(hosts.isServiceURL("http://test.vorg.test/v0.1/x")) << "9 keeps the base";
    VORGEnvironment::setServerEnvironment(3);
    VORGEnvironment::setServerEnvironment(2);
    EXPECT_TRUE(hosts.isServiceURL("http://beta.vorg.test/x")) << "another module's base stays";
    VORGEnvironment::setEnvironmentBase(5, "");
    VORGEnvironment::setServerEnvironment(5);
    EXPECT_FALSE(hosts.isServiceURL("http://test.vorg.test/v0.1/x")) << "an empty base signs nothing";
    hosts.removeAllServiceBases();
}

TEST_F(VORGEnvironmentTest, ReleaseLoginURIAndCachedObjectsWithoutURI) {
    VORGEnvironment::setServerEnvironment(4);
    const std::string base = "https://vorg.example.invalid/v0.1";
    EXPECT_EQ(VORGLoginDao().resourceURI(), base + "/virtual_organizations/${v_org_id}/tokens");
    EXPECT_EQ(VORGLoginDao().uniqueResourceURI(plat::Value::dictionary({{"v_org_id", 900}})),
              base + "/virtual_organizations/900/tokens");
    EXPECT_EQ(VORGOrganizationSearchUserDao().resourceURI(),
              base + "/virtual_organizations/${v_org_id}/users/actions/query?realm=${realm}");
    std::vector<std::shared_ptr<VORGCacheDao>> cached = {std::make_shared<VORGOrganizationNodeListDao>(),
                                                         std::make_shared<VORGOrganizationSearchNodesDao>(),
                                                         std::make_shared<VORGOrganizationDao>(),
                                                         std::make_shared<VORGSubOrgNodeListDao>(),
                                                         std::make_shared<VORGOrgNodeDao>(),
                                                         std::make_shared<VORGSubUserDao>(),
                                                         std::make_shared<VORGSearchUserDao>(),
                                                         std::make_shared<VORGUserDao>()};
    for (const auto& dao : cached) {
        EXPECT_EQ(dao->resourceURI(), "") << dao->className();
        EXPECT_TRUE(dao->listDataLayer() || dao->detailDataLayer()) << dao->className();
    }
}

TEST_F(VORGEnvironmentTest, DefinitionsParseFragmentsAndAMissingOneRaises) {
    EXPECT_TRUE(VORGDaoHelper::fillToJsonDic("OrgNodeDao").isDictionary());
    try {
        VORGDaoHelper::fillToJsonDic("Absent");
        FAIL() << "a missing definition raises";
    } catch (const plat::Exception& e) {
        EXPECT_EQ(e.name(), "NSObjectNotAvailableException");
        EXPECT_EQ(e.reason(), "数据文件不存在:Absent");
    }
}

}  // namespace
