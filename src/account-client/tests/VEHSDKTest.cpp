#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "account-client/VEHSDK.h"
#include "account-client/tests/AccountPeer.h"
#include "account-client/tests/AccountTestSupport.h"
#include "plat/Base64.h"
#include "plat/Clock.h"
#include "plat/FileManager.h"
#include "plat/Keychain.h"
#include "plat/UserDefaults.h"
#include "support/RunLoopPump.h"

using account_test::AccountFixture;
using account_test::AccountPeer;
using account_test::FailOnlyDelegate;
using account_test::Keys;
using account_test::Outcome;
using account_test::python;
using account_test::run;

namespace {

std::shared_ptr<VEHTokenObject> token(std::int64_t create, std::int64_t expire, const std::string& access = "acc") {
    auto t = std::make_shared<VEHTokenObject>();
    t->setAccessToken(access);
    t->setRefreshToken("ref");
    t->setCreateTimestamp(create);
    t->setExpireIn(expire);
    t->setUserID(5);
    return t;
}

std::string keychainFileText() {
    auto bytes = plat::FileManager::readFile(plat::Keychain::shared()->filePath());
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace

class VEHSDKTest : public AccountFixture {};

TEST_F(VEHSDKTest, TokensLiveInTheKeychainAndTheProfileInTheDefaults) {
    VEHSDK::storeToken(VEHSDK::kTokenObjectName, token(1000, 100, "user-access-text"));
    VEHSDK::storeToken(VEHSDK::kAppTokenObjectName, token(1000, 100, "app-access-text"));
    auto user = std::make_shared<VEHUserObject>();
    user->setUserID(12345);
    user->setUserName("learner");
    VEHSDK::storeUserInfo(user);

    EXPECT_EQ(VEHSDK::accessToken(), "user-access-text");
    EXPECT_EQ(VEHSDK::appToken(), "app-access-text");
    EXPECT_EQ(VEHSDK::vehTokenObj()->refreshToken(), "ref");
    EXPECT_EQ(VEHSDK::userInfo()->userName(), "learner");
    EXPECT_EQ(plat::Keychain::shared()->accounts("test.account.tokens").value(),
              (std::vector<std::string>{"appTokenObject", "tokenObject"}));
    const std::string file = keychainFileText();
    EXPECT_FALSE(file.empty());
    EXPECT_EQ(file.find("user-access-text"), std::string::npos);
    EXPECT_EQ(file.find("VEHTokenObject"), std::string::npos);

    const std::string profile = python(R"(
import plistlib, sys
defaults = plistlib.load(open(sys.argv[1], 'rb')) if False else plistlib.loads(sys.stdin.buffer.read())
archive = plistlib.loads(defaults['userObject'])
objs = archive['$objects']
root = objs[1]
print(objs[root['$class']['CF$UID']]['$classname'], objs[root['userName']['CF$UID']], objs[root['userID']['CF$UID']])
)",
                                       account_test::readText(plat::UserDefaults::standard()->filePath()));
    EXPECT_EQ(profile, "VEHUserObject learner 12345\n");

    VEHSDK::removeAccesstoken();
    EXPECT_FALSE(VEHSDK::accessToken());
    EXPECT_FALSE(VEHSDK::vehTokenObj());
    EXPECT_EQ(VEHSDK::appToken(), "app-access-text");
    EXPECT_TRUE(VEHSDK::userInfo());
    VEHSDK::removeUserInfo();
    EXPECT_FALSE(VEHSDK::userInfo());
    EXPECT_TRUE(plat::UserDefaults::standard()->objectForKey("userObject").isNil());
}

TEST_F(VEHSDKTest, ATokenLeftInTheDefaultsMovesToTheKeychain) {
    const auto archive = token(1000, 100, "planted")->archivedData();
    ASSERT_TRUE(archive);
    auto defaults = plat::UserDefaults::standard();
    ASSERT_TRUE(defaults->setObject(plat::Value(plat::Data(archive->begin(), archive->end())), "tokenObject"));
    EXPECT_EQ(VEHSDK::accessToken(), "planted");
    EXPECT_TRUE(defaults->objectForKey("tokenObject").isNil());
    EXPECT_EQ(account_test::readText(defaults->filePath()).find("tokenObject"), std::string::npos);
    EXPECT_TRUE(plat::Keychain::shared()->read("test.account.tokens", "tokenObject"));
    EXPECT_EQ(VEHSDK::accessToken(), "planted");

    // Bytes that are no archive read as nothing.
    ASSERT_TRUE(plat::Keychain::shared()->set("test.account.tokens", "appTokenObject", plat::Data{1, 2, 3}));
    EXPECT_FALSE(VEHSDK::appTokenObj());
}

TEST_F(VEHSDKTest, ExpiryRule) {
    struct Case {
        double now;
        std::int64_t create;
        std::int64_t expire;
        bool expired;
    };
    for (const auto& c : {Case{1074, 1000, 100, false}, Case{1075, 1000, 100, true}, Case{1200, 1000, 100, true},
                          Case{1000, 1000, 0, true}, Case{1000, 1000, 100, false}}) {
        plat::test::VirtualClockScope clock(c.now);
        VEHSDK::storeToken(VEHSDK::kTokenObjectName, token(c.create, c.expire));
        EXPECT_EQ(VEHSDK::accessTokenHasExpire(), c.expired) << c.now << " " << c.expire;
    }
    VEHSDK::removeAccesstoken();
    EXPECT_TRUE(VEHSDK::accessTokenHasExpire());
}

TEST_F(VEHSDKTest, PasswordsEncryptForTheServiceKeyAndTextsDecryptWithTheClientKey) {
    const auto first = VEHSDK::rsaPasswordConvert("abc");
    const auto second = VEHSDK::rsaPasswordConvert("abc");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->size(), 88u);
    EXPECT_NE(*first, *second);
    const auto cipher = plat::base64Decode(*first).value();
    EXPECT_EQ(run({"openssl", "pkeyutl", "-decrypt", "-inkey", Keys::shared().service512Private, "-pkeyopt",
                   "rsa_padding_mode:pkcs1"},
                  std::string(cipher.begin(), cipher.end())),
              std::string("abc\0", 4));
    EXPECT_FALSE(VEHSDK::rsaPasswordConvert(std::string(53, 'x')));
    EXPECT_FALSE(VEHSDK::rsaPasswordConvert(std::nullopt));

    const std::string appKey = run({"openssl", "pkeyutl", "-encrypt", "-pubin", "-inkey",
                                    Keys::shared().client1024PublicFile, "-pkeyopt", "rsa_padding_mode:pkcs1"},
                                   "organisation-app-key");
    EXPECT_EQ(VEHSDK::rsaDecrept(plat::base64Encode(appKey)), "organisation-app-key");
    EXPECT_FALSE(VEHSDK::rsaDecrept("AAAA"));
    EXPECT_EQ(VEHSDK::sharedInstance()->keyPair()->publicKey().find('\n', 0), 26u);  // header, then the lines
    EXPECT_NE(VEHSDK::sharedInstance()->keyPair()->privateKey().back(), '\n');
}

TEST_F(VEHSDKTest, SetupOfCredentialsAndBaseUrls) {
    VEHSDK::registerAppID("id", "secret", true);
    auto sdk = VEHSDK::sharedInstance();
    EXPECT_EQ(sdk->baseUrlUserApi(), "https://account-test.example.invalid");
    EXPECT_TRUE(sdk->isDebug());
    VEHSDK::registerAppID("id", "secret", false);
    EXPECT_EQ(sdk->baseUrlUserApi(), "https://account.example.invalid");
    EXPECT_EQ(sdk->appID(), "id");
    EXPECT_EQ(sdk->appSecret(), "secret");

    VEHSDK::setUserApiBaseUrl("http");
    VEHSDK::setUserApiBaseUrl(std::nullopt);
    EXPECT_EQ(sdk->baseUrlUserApi(), "https://account.example.invalid");
    VEHSDK::setUserApiBaseUrl("http:");
    EXPECT_EQ(sdk->baseUrlUserApi(), "http:");

    for (auto [idiom, code] :
         {std::pair{plat::UserInterfaceIdiom::Pad, "2002"}, std::pair{plat::UserInterfaceIdiom::Phone, "2001"},
          std::pair{plat::UserInterfaceIdiom::Unspecified, "2001"}}) {
        plat::Device::setUserInterfaceIdiom(idiom);
        EXPECT_EQ(VEHSDK::terminalCode(), code);
    }
}

TEST_F(VEHSDKTest, RetString) {
    EXPECT_EQ(VEHSDK::retString(plat::Value()), "");
    EXPECT_EQ(VEHSDK::retString(plat::Value::null()), "");
    EXPECT_EQ(VEHSDK::retString(plat::Value("   ")), "");
    EXPECT_EQ(VEHSDK::retString(plat::Value(" a b ")), " a b ");
    EXPECT_EQ(VEHSDK::retString(plat::Value(12)), "12");
}

TEST_F(VEHSDKTest, SharedInstanceIsMadeOnceUnderRacingThreads) {
    std::vector<std::shared_ptr<VEHSDK>> seen(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = VEHSDK::sharedInstance(); });
    for (auto& t : threads) t.join();
    for (const auto& instance : seen) EXPECT_EQ(instance, seen.front());
}

TEST_F(VEHSDKTest, ChecksBeforeTheFirstRequestFailOnTheCallersThread) {
    WebManager::setReachabilityStatusForTesting(plat::ReachabilityStatus::NotReachable);
    Outcome result;
    VEHSDK::rsaPasswordArrayConvert(plat::Value::array({"a"}), result.success(), result.failure());
    ASSERT_EQ(result.failures, 1);  // before the call returned
    EXPECT_EQ(result.error->domain(), "VEHSDKErrorDomain");
    EXPECT_EQ(result.error->code(), -1005);
    EXPECT_EQ(result.error->localizedDescription(), "A connection failure occurred.");

    Outcome app;
    VEHSDK::appTokenStep(app.failure(), [](const auto&) { FAIL() << "no token without credentials"; });
    ASSERT_EQ(app.failures, 1);
    EXPECT_EQ(app.error->code(), 400);
    EXPECT_EQ(app.error->localizedDescription(), "Client id or client secret invalid.");

    VEHSDK::sharedInstance()->setAppSecret("only-the-secret");
    EXPECT_FALSE(VEHSDK::checkAppCredentials());
    Outcome network;
    VEHSDK::appTokenStep(network.failure(), [](const auto&) { FAIL() << "no network"; });
    ASSERT_EQ(network.failures, 1);
    EXPECT_EQ(network.error->code(), -1005);

    WebManager::setReachabilityStatusForTesting(plat::ReachabilityStatus::ReachableViaWiFi);
    Outcome oneCredential;  // the check passes, but the token request cannot be built without the id
    VEHSDK::appTokenStep(oneCredential.failure(), [](const auto&) { FAIL() << "no id"; });
    ASSERT_EQ(oneCredential.failures, 1);
    EXPECT_EQ(oneCredential.error->code(), VEHSDK::kErrorMissingValue);
}

TEST_F(VEHSDKTest, CommonAnswerHandling) {
    struct Case {
        plat::Value answer;
        std::optional<plat::Error> error;
        std::int64_t code;  // 0 with accepted: success
        const char* description;
        bool accepted;
    };
    const plat::Error transport("NSURLErrorDomain", -1001);
    const Case cases[] = {
        {plat::Value(), transport, -1001, "", false},
        {plat::Value(), std::nullopt, -1, "Unknown Error.", false},
        {plat::Json::parse(R"({"Code": 400007, "Message": "refused", "Data": null})").value(), std::nullopt, 400007,
         "refused", false},
        {plat::Json::parse(R"({"Code": "12", "Message": null})").value(), std::nullopt, 12, "", false},
        {plat::Json::parse(R"({"Data": {}})").value(), std::nullopt, 0, "", true},
        {plat::Json::parse(R"({"Code": 0, "Data": {"a": 1}})").value(), std::nullopt, 0, "", true},
    };
    for (const auto& c : cases) {
        Outcome result;
        bool accepted = false;
        VEHSDK::handleAnswer(c.answer, c.error, result.failure(), [&](const plat::Value&) { accepted = true; });
        EXPECT_EQ(accepted, c.accepted);
        if (!c.accepted) {
            ASSERT_EQ(result.failures, 1);
            EXPECT_EQ(result.error->code(), c.code);
            if (c.error) {
                EXPECT_EQ(*result.error, *c.error);  // passed on unchanged
            } else {
                EXPECT_EQ(result.error->userInfo()[plat::kLocalizedDescriptionKey].asString(), c.description);
            }
        }
    }
}

class VEHSDKPeerTest : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        VEHSDK::registerAppID("app-id", "app-secret", false);
        VEHSDK::setUserApiBaseUrl(peer.base());
    }
    AccountPeer peer;
};

TEST_F(VEHSDKPeerTest, PasswordListsAfterTheServerTime) {
    Outcome converted;
    VEHSDK::rsaPasswordArrayConvert(plat::Value::array({"one", "two", "one"}), converted.success(),
                                    converted.failure());
    EXPECT_FALSE(converted.done());  // answers come on the main thread after the server time
    ASSERT_TRUE(plat::test::runUntil([&] { return converted.done(); }, 20));
    ASSERT_EQ(converted.successes, 1);
    EXPECT_EQ(converted.info.asDictionary().size(), 2u);
    const auto cipher = plat::base64Decode(converted.info["two"].asString()).value();
    EXPECT_EQ(run({"openssl", "pkeyutl", "-decrypt", "-inkey", Keys::shared().service512Private, "-pkeyopt",
                   "rsa_padding_mode:pkcs1"},
                  std::string(cipher.begin(), cipher.end())),
              std::string("two\0", 4));
    EXPECT_EQ(peer.last("/v1/oauth/servertime")["target"].asString(), "/v1/oauth/servertime?");

    struct Case {
        plat::Value array;
        std::int64_t code;
        const char* description;
        const char* success;  // compact JSON of the success, or nullptr
    };
    for (const auto& c :
         {Case{plat::Value::array({}), 0, "", "{}"}, Case{plat::Value(), 0, "password is nil", nullptr},
          Case{plat::Value::array({std::string(60, 'x')}), 400999, "password encrypt field.", nullptr}}) {
        Outcome result;
        VEHSDK::rsaPasswordArrayConvert(c.array, result.success(), result.failure());
        ASSERT_TRUE(plat::test::runUntil([&] { return result.done(); }, 20));
        if (c.success) {
            ASSERT_EQ(result.successes, 1);
            EXPECT_EQ(plat::Json::write(result.info).value(), c.success);
        } else {
            ASSERT_EQ(result.failures, 1);
            EXPECT_EQ(result.error->code(), c.code);
            EXPECT_EQ(result.error->localizedDescription(), c.description);
        }
    }

    peer.script("/v1/oauth/servertime", R"({"body": "{\"Code\": 77, \"Message\": \"busy\"}"})");
    Outcome refused;
    VEHSDK::rsaPasswordArrayConvert(plat::Value::array({"a"}), refused.success(), refused.failure());
    ASSERT_TRUE(plat::test::runUntil([&] { return refused.done(); }, 20));
    ASSERT_EQ(refused.failures, 1);
    EXPECT_EQ(refused.error->code(), 77);
    EXPECT_EQ(refused.error->localizedDescription(), "Unknown Error.");
}

TEST_F(VEHSDKPeerTest, ADelegateThatAnswersOnlyFailuresLosesSuccessesSilently) {
    auto delegate = std::make_shared<FailOnlyDelegate>();
    VEHSDK::rsaPasswordArrayConvert(plat::Value::array({"a"}), delegate);
    // The request has been answered and its answer handled on the main thread.
    ASSERT_TRUE(plat::test::runUntil([&] { return !peer.log().empty(); }, 20));
    ASSERT_TRUE(plat::test::runUntil([&] { return VEHSDK::webManager()->operationQueue()->operations().empty(); }, 20));
    plat::test::runPending();
    EXPECT_EQ(delegate->unexpected, 0);
    EXPECT_TRUE(delegate->types.empty());

    VEHSDK::rsaPasswordArrayConvert(plat::Value(), delegate);
    ASSERT_TRUE(plat::test::runUntil([&] { return !delegate->types.empty(); }, 20));
    EXPECT_EQ(delegate->types, std::vector<VEHResponseType>{VEHResponseTypeRsaConvert});
    EXPECT_EQ(delegate->codes, std::vector<std::int64_t>{0});
}

TEST_F(VEHSDKPeerTest, TheTransportKeepsItsFirstAddress) {
    VEHSDK::setUserApiBaseUrl("https://later.example.invalid");
    EXPECT_EQ(VEHSDK::sharedInstance()->baseUrlUserApi(), "https://later.example.invalid");
    Outcome app;
    std::shared_ptr<VEHTokenObject> stored;
    VEHSDK::appTokenStep(app.failure(), [&](const std::shared_ptr<VEHTokenObject>& t) { stored = t; });
    ASSERT_TRUE(plat::test::runUntil([&] { return stored || app.done(); }, 20));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->accessToken(), "user-access");
    EXPECT_EQ(VEHSDK::appToken(), "user-access");
    const plat::Value entry = peer.last("/v1/oauth/token");
    EXPECT_EQ(entry["form"]["grant_type"].asString(), "client_credentials");
    EXPECT_EQ(entry["form"]["client_id"].asString(), "app-id");
    EXPECT_EQ(entry["form"]["client_secret"].asString(), "app-secret");
    EXPECT_EQ(entry["form"]["terminal_code"].asString(), "2001");
}
