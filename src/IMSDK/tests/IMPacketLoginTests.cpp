#include <gtest/gtest.h>

#include <filesystem>

#include "IMPacketSupport.h"
#include "IMSDK/src/IMCore/Protobuf/IMOutPacketProtobufCreatManager.h"
#include "IMSDK/src/IMEnvironment/IMSettings.h"
#include "UCSDK/tests/UCSessionFixture.h"
#include "plat/Bundle.h"
#include "plat/FileManager.h"

namespace ims::test {
namespace {

IMOutPacketProtobufCreatManager& factory() { return IMOutPacketProtobufCreatManager::sharedManager(); }

// A signed-in user centre (its python peer) and a main bundle whose messaging
// settings carry the modulus of an RSA key pair made for this run.
class IMPacketLoginTest : public ::testing::Test {
protected:
    IMPacketLoginTest()
        : peer_(std::string(APP_SOURCE_DIR) + "/src/UCSDK/tests/data/uc_peer.py", {"--salt", uc::test::kSalt}) {}

    void SetUp() override {
        savedBundle_ = plat::Bundle::mainBundle()->bundlePath();
        bundle_ = home_.path() + "/bundle";
        std::filesystem::create_directories(bundle_ + "/IMSDKBundle.bundle");
        for (const auto& entry : std::filesystem::directory_iterator(std::string(APP_SOURCE_DIR) + "/bundle")) {
            if (entry.path().filename() == "IMSDKBundle.bundle") continue;
            std::filesystem::create_symlink(entry.path(), bundle_ + "/" + entry.path().filename().string());
        }
        pem_ = home_.path() + "/server.pem";
        auto made = plat::test::runProgram({"openssl", "genrsa", "-out", pem_, "2048"}, {"", true});
        ASSERT_TRUE(made.succeeded()) << made.output;
        const std::string modulus = packetTool({{"op", "rsa-modulus"}, {"pem", pem_}})["modulus"].asString();
        ASSERT_TRUE(plat::FileManager::writeFile(
                        bundle_ + "/IMSDKBundle.bundle/im_settings.json",
                        "{\"packets\": {\"rsa_modulus\": \"" + modulus + "\", \"mac_host\": \"imauth\"}}")
                        .ok());
        plat::Bundle::setMainBundlePath(bundle_);
        IMSettings::resetForTesting();
        savedHandlers_ = uc::test::enterPeerWorld(peer_);
        factory().resetForTesting();
        std::shared_ptr<UCCurrentUser> user;
        plat::Error error;
        uc::test::offMain([&] { user = UCManager::loginSynchronous("alice", "secret", std::nullopt, &error); });
        ASSERT_TRUE(user) << error.description();
        uid_ = std::to_string(user->uid());
        factory().setUserId(uid_);
    }

    void TearDown() override {
        factory().resetForTesting();
        uc::test::leavePeerWorld(savedHandlers_);
        plat::Bundle::setMainBundlePath(savedBundle_);
        IMSettings::resetForTesting();
    }

    // Stores a token answer whose access token and MAC key the test chooses.
    void storeToken(const std::string& accessToken, const std::string& macKey) {
        ASSERT_TRUE(UCManager::storeTokenAnswer(plat::Dictionary{{"access_token", accessToken},
                                                                 {"refresh_token", "r-1"},
                                                                 {"mac_key", macKey},
                                                                 {"mac_algorithm", "hmac-sha-256"},
                                                                 {"expires_at", "2099-01-01T00:00:00.000+0800"}}));
    }

    plat::Value readLogin(const std::string& frame, bool sealed, const std::string& macKey) {
        plat::Dictionary request{{"op", "login"}, {"hex", hexOf(frame)}, {"host", "imauth"}, {"macKey", macKey}};
        if (sealed) request.set("pem", pem_);
        return packetTool(request);
    }

    plat::test::TestHome home_;
    uc::test::UCPeer peer_;
    std::vector<MUPHTTPRequestHandlePool::Handler> savedHandlers_;
    std::string savedBundle_;
    std::string bundle_;
    std::string pem_;
    std::string uid_;
};

TEST_F(IMPacketLoginTest, TheLoginFrameCarriesTheSealedMacTokenAndAFreshKey) {
    storeToken("at/with-slash", "mac-key-1");
    factory().setEncryptType(2);
    auto login = factory().creat_AUTH_REQUEST();
    ASSERT_TRUE(login);
    const std::string frame = login->getPacketData();
    EXPECT_EQ(frame.substr(0, 4), std::string("\x56\x51\x03\x01", 4));
    const plat::Value read = readLogin(frame, true, "mac-key-1");
    EXPECT_EQ(read["header"][3].asInt(), read["header"][4].asInt()) << "the length field is the body's";
    EXPECT_EQ(read["methodId"].asInt(), 12288);
    EXPECT_EQ(read["seq"].asInt(), 1);
    EXPECT_EQ(read["uid"].asString(), uid_);
    EXPECT_EQ(read["platformType"].asInt(), 2);
    const plat::Value& token = read["token"];
    EXPECT_EQ(token["t"].asString(), "at/with-slash") << "the slash arrives intact";
    EXPECT_EQ(token["k"].asString().size(), 32u);
    EXPECT_EQ(token["m"].asString(), read["mac"].asString()) << read["macText"].asString();
    EXPECT_FALSE(token["n"].asString().empty());
    const plat::Value& info = read["loginInfo"];
    EXPECT_EQ(info["encrypt"].asString(), "2");
    EXPECT_TRUE(info["device_name"].isString());
    EXPECT_TRUE(info["network_type"].isString());
    EXPECT_TRUE(info["version"].isString());
    EXPECT_EQ(factory().xxTeaKey(), std::optional<std::string>(token["k"].asString()));

    // A second login makes a new key; a body python seals with it opens here.
    auto second = factory().creat_AUTH_REQUEST();
    const plat::Value secondToken = readLogin(second->getPacketData(), true, "mac-key-1")["token"];
    EXPECT_NE(secondToken["k"].asString(), token["k"].asString());
    const std::string sealedBody =
        toolHex({{"op", "aes-enc"}, {"key", secondToken["k"].asString()}, {"hex", hexOf("server body")}});
    EXPECT_EQ(factory().decryptData(sealedBody), std::optional<std::string>("server body"));
    EXPECT_FALSE(factory().decryptData(
                     toolHex({{"op", "aes-enc"}, {"key", token["k"].asString()}, {"hex", hexOf("server body")}})) ==
                 std::optional<std::string>("server body"));
}

TEST_F(IMPacketLoginTest, TypeZeroSendsTheTokenInClearAndTypeChangesWaitForTheLogin) {
    storeToken("at-0", "mac-key-0");
    factory().setEncryptType(0);
    auto login = factory().creat_AUTH_REQUEST();
    ASSERT_TRUE(login);
    const plat::Value read = readLogin(login->getPacketData(), false, "mac-key-0");
    EXPECT_EQ(read["token"]["access_token"].asString(), "at-0");
    EXPECT_EQ(read["token"]["mac"].asString(), read["mac"].asString());
    EXPECT_FALSE(read["token"].asDictionary().contains("k"));
    EXPECT_EQ(read["loginInfo"]["encrypt"].asString(), "0");

    // Asking for AES changes nothing before the next login: bodies stay clear.
    factory().setEncryptType(2);
    EXPECT_EQ(factory().encryptData(std::string("plain")), std::optional<std::string>("plain"));
    ASSERT_TRUE(factory().creat_AUTH_REQUEST());
    EXPECT_EQ(factory().loginCipher().first, 2u);
    EXPECT_NE(factory().encryptData(std::string("plain")), std::optional<std::string>("plain"));
}

TEST_F(IMPacketLoginTest, ATokenTooLongForTheKeyFailsTheLoginVisibly) {
    storeToken(std::string(300, 'a'), "mac-key-2");
    factory().setEncryptType(2);
    EXPECT_EQ(factory().creat_AUTH_REQUEST(), nullptr) << "no empty login goes out";
}

}  // namespace
}  // namespace ims::test
