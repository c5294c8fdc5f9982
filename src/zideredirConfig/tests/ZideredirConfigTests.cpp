// The application key: configured (encrypted with openssl under the public
// counterpart of the client key) or fetched from the python3 gateway.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "../../UCSDK/tests/UCSessionFixture.h"
#include "../../account-client/tests/AccountTestSupport.h"
#include "WFMKit/WFMValueBox.h"
#include "plat/FileManager.h"
#include "plat/NotificationCenter.h"
#include "plat/Sandbox.h"
#include "zideredirConfig/ZideredirConfigManager.h"

namespace {

using account_test::Keys;

/// Base64 of `plain` encrypted by openssl with the client's public key.
std::string encryptForClient(const std::string& plain) {
    std::string in = Keys::shared().folder + "/plain.txt";
    account_test::writeText(in, plain);
    std::string out = Keys::shared().folder + "/cipher.bin";
    account_test::run({"openssl", "pkeyutl", "-encrypt", "-pubin", "-inkey", Keys::shared().client1024PublicFile, "-in",
                       in, "-out", out});
    std::string base64 = account_test::run({"openssl", "base64", "-A", "-in", out});
    while (!base64.empty() && (base64.back() == '\n' || base64.back() == '\r')) base64.pop_back();
    return base64;
}

std::string jsonLines(const std::string& pem) {
    std::string json = "[";
    for (const auto& line : account_test::pemBodyLines(pem)) json += (json.size() > 1 ? ",\"" : "\"") + line + "\"";
    return json + "]";
}

}  // namespace

class ZideredirConfigTests : public uc::test::UCSessionFixture {
protected:
    void SetUp() override {
        UCSessionFixture::SetUp();
        std::string bundle = home_.path() + "/App.app";
        account_test::writeText(bundle + "/VEHSDKBundle.bundle/veh_settings.json",
                                "{\"keychain_service\": \"t\", \"client_private_key_lines\": " +
                                    jsonLines(Keys::shared().client1024PrivatePKCS1) + "}");
        plat::Bundle::setMainBundlePath(bundle);
        VEHSettings::resetForTesting();
        VEHSDK::resetForTesting();
        gateway_ = std::make_unique<uc::test::UCPeer>(APP_TEST_DATA_DIR "/gateway_peer.py", std::vector<std::string>{});
        ZideredirConfigManager::resetForTesting();
        ZideredirConfigManager::setEnvironmentForTesting(2);
        ELCGetPageAppKeyModel::setGatewayBaseURL(2, gateway_->baseURL());
        ELCGetPageAppKeyModel::setGatewayBaseURL(5, gateway_->baseURL());
        setConfigured({});
        observer_ = plat::NotificationCenter::defaultCenter().addObserver(
            kZideredirConfigGotAppKey, nullptr, [this](const plat::Notification& note) {
                auto box = std::dynamic_pointer_cast<WFMValueBox>(note.object);
                const plat::Dictionary* dict = box ? box->pointer<plat::Dictionary>() : nullptr;
                posted.push_back(dict ? plat::Value(*dict) : plat::Value());
                postedOnMain.push_back(plat::MainThread::isCurrent());
            });
    }
    void TearDown() override {
        plat::NotificationCenter::defaultCenter().removeObserver(observer_);
        ZideredirConfigManager::resetForTesting();
        ZideredirConfigManager::setPropertyReaderForTesting(nullptr);
        ZideredirConfigManager::setEnvironmentForTesting(std::nullopt);
        ELCGetPageAppKeyModel::resetGatewaysForTesting();
        VEHSDK::resetForTesting();
        VEHSettings::resetForTesting();
        plat::Bundle::setMainBundlePath("");
        UCSessionFixture::TearDown();
    }
    void setConfigured(std::map<std::string, std::string> properties) {
        ZideredirConfigManager::setPropertyReaderForTesting(
            [properties](const std::string& key) -> std::optional<std::string> {
                auto it = properties.find(key);
                if (it == properties.end()) return std::nullopt;
                return it->second;
            });
    }
    /// Signs alice in, loads her organisation off the main thread, tells the gateway her key.
    void signInWithOrganisation() {
        ASSERT_TRUE(signIn());
        uc::test::offMain([] { UCManager::getCurrentUser()->user()->getOrgNode(); });
        auto user = UCManager::getCurrentUser();
        gateway_->control({{"mac_key", user->macToken()->macKey()}, {"access_token", accessToken()}});
    }
    void routeKey(const std::string& plain, int status = 200) {
        plat::Value body = plat::Value::dictionary(
            {{"items", plat::Value::array({plat::Value::dictionary({{"project_id", "p"},
                                                                    {"client_id", "c"},
                                                                    {"client_secret", "cs-secret"},
                                                                    {"package_key", encryptForClient(plain)}})})}});
        gateway_->control({{"route", plat::Value(plat::Dictionary{{"method", "GET"},
                                                                  {"path", "/v1/project/uc_organizations/*"},
                                                                  {"status", status},
                                                                  {"body", body},
                                                                  {"content_type", "application/kxp+json"}})}});
    }
    std::unique_ptr<uc::test::UCPeer> gateway_;
    plat::NotificationCenter::Token observer_;
    std::vector<plat::Value> posted;
    std::vector<bool> postedOnMain;
};

TEST_F(ZideredirConfigTests, ConfiguredKeyGivesTheValuesWithoutARequest) {
    setConfigured({{"app_key", encryptForClient("p1:a1:k1:x")}});
    auto manager = ZideredirConfigManager::instance();
    EXPECT_EQ(manager->curInputType(), 0);
    EXPECT_EQ(manager->getAppKey(), "k1");
    EXPECT_EQ(manager->getAppId(), "a1");
    EXPECT_EQ(manager->getProjectId(), "p1");
    EXPECT_TRUE(gateway_->log().empty());
    EXPECT_TRUE(posted.empty());
}

TEST_F(ZideredirConfigTests, EnvironmentFiveReadsOnlyThePreKey) {
    ZideredirConfigManager::setEnvironmentForTesting(5);
    setConfigured({{"app_key", encryptForClient("p1:a1:k1")}, {"pre_app_key", encryptForClient("p5:a5:k5")}});
    EXPECT_EQ(ZideredirConfigManager::instance()->getAppKey(), "k5");
    ZideredirConfigManager::resetForTesting();
    setConfigured({{"app_key", encryptForClient("p1:a1:k1")}});
    EXPECT_EQ(ZideredirConfigManager::instance()->curInputType(), 2);
}

TEST_F(ZideredirConfigTests, TwoPartKeyIsUnusableAndNothingIsFetched) {
    setConfigured({{"app_key", encryptForClient("p1:a1")}});
    auto manager = ZideredirConfigManager::instance();
    ASSERT_EQ(posted.size(), 1u);  // posted inside the first instance()
    EXPECT_EQ(posted[0], plat::Value::dictionary({{"code", 2}}));
    EXPECT_EQ(manager->curInputType(), 1);
    std::optional<std::string> key;
    uc::test::offMain([&] { key = manager->getAppKey(); });
    EXPECT_FALSE(key);
    EXPECT_FALSE(manager->getAppKeyAsync());
    EXPECT_TRUE(gateway_->log().empty());
}

TEST_F(ZideredirConfigTests, BlockingGettersFetchOnceSignedAndDecrypt) {
    signInWithOrganisation();
    routeKey("p9:a9:k9");
    auto manager = ZideredirConfigManager::instance();
    ASSERT_EQ(manager->curInputType(), 2);
    std::vector<std::thread> threads;
    std::vector<std::optional<std::string>> keys(4);
    for (int i = 0; i < 4; ++i) threads.emplace_back([&, i] { keys[i] = manager->getAppKey(); });
    for (auto& thread : threads) thread.join();
    for (const auto& key : keys) EXPECT_EQ(key, "k9");
    EXPECT_EQ(manager->getAppId(), "a9");
    EXPECT_EQ(manager->getProjectId(), "p9");
    auto log = gateway_->log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["method"].asString(), "GET");
    EXPECT_EQ(log[0]["path"].asString(), "/v1/project/uc_organizations/7");
    EXPECT_EQ(log[0]["headers"]["Accept"].asString(), "application/kxp+json");
    EXPECT_TRUE(log[0]["mac_ok"].asBool()) << log[0].description();
}

TEST_F(ZideredirConfigTests, FailedBlockingFetchIsFinal) {
    signInWithOrganisation();
    routeKey("p9:a9:k9", 500);
    gateway_->control(
        {{"route",
          plat::Value(plat::Dictionary{
              {"method", "GET"}, {"path", "/v1/project/uc_organizations/*"}, {"status", 500}, {"body", "{}"}})}});
    auto manager = ZideredirConfigManager::instance();
    std::optional<std::string> key;
    uc::test::offMain([&] { key = manager->getAppKey(); });
    EXPECT_FALSE(key);
    EXPECT_EQ(manager->curInputType(), 1);
    uc::test::offMain([&] { key = manager->getAppId(); });
    EXPECT_FALSE(manager->getAppKeyAsync());
    plat::test::runPending();
    EXPECT_EQ(gateway_->log().size(), 1u);
}

TEST_F(ZideredirConfigTests, NonBlockingGettersFetchOnceAndPostOnMain) {
    signInWithOrganisation();
    routeKey("p3:a3:k3");
    auto manager = ZideredirConfigManager::instance();
    EXPECT_FALSE(manager->getAppKeyAsync());
    EXPECT_FALSE(manager->getAppIdAsync());
    EXPECT_TRUE(manager->isLoadAppKey());
    ASSERT_TRUE(plat::test::runUntil([&] { return !posted.empty(); }));
    EXPECT_EQ(posted[0],
              plat::Value::dictionary({{"code", 0}, {"appKey", "k3"}, {"appId", "a3"}, {"projectId", "p3"}}));
    EXPECT_TRUE(postedOnMain[0]);
    EXPECT_EQ(manager->curInputType(), 2);
    EXPECT_EQ(manager->getAppKeyAsync(), "k3");
    EXPECT_EQ(gateway_->log().size(), 1u);
    EXPECT_TRUE(gateway_->log()[0]["mac_ok"].asBool());
    // The key answer is never cached.
    for (const auto& folder : {plat::Sandbox::documentsDirectory(), ZvApiModel::cacheFolder()}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            EXPECT_EQ(entry.path().filename().string().find("ZvApi_ELCGetPageAppKeyModel"), std::string::npos);
        }
    }
}

TEST_F(ZideredirConfigTests, FailedAsyncFetchPostsCodeOneAndALaterGetterFetchesAgain) {
    signInWithOrganisation();
    gateway_->control(
        {{"route",
          plat::Value(plat::Dictionary{
              {"method", "GET"}, {"path", "/v1/project/uc_organizations/*"}, {"status", 500}, {"body", "{}"}})}});
    auto manager = ZideredirConfigManager::instance();
    EXPECT_FALSE(manager->getProjectIdAsync());
    ASSERT_TRUE(plat::test::runUntil([&] { return !posted.empty(); }));
    EXPECT_EQ(posted[0], plat::Value::dictionary({{"code", 1}}));
    EXPECT_FALSE(manager->isLoadAppKey());
    routeKey("p4:a4:k4");
    manager->getProjectIdAsync();
    ASSERT_TRUE(plat::test::runUntil([&] { return posted.size() == 2; }));
    EXPECT_EQ(manager->projectId(), "p4");
    EXPECT_EQ(gateway_->log().size(), 2u);
}

TEST_F(ZideredirConfigTests, DecryptionsFromEightThreadsNeverFail) {
    std::string cipher = encryptForClient("p:a:k");
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            for (int j = 0; j < 10; ++j) {
                if (ZideredirConfigManager::getRSADecrept(cipher) == std::optional<std::string>("p:a:k")) good += 1;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(good.load(), 80);
    EXPECT_FALSE(ZideredirConfigManager::getRSADecrept(std::string("not base64")));
}
