#include <gtest/gtest.h>

#include "PythonCheck.h"
#include "UCSDK/UCErrorCode.h"
#include "UCSDK/UCTokenStore.h"
#include "UCSessionFixture.h"
#include "plat/MainThread.h"
#include "support/RunLoopPump.h"
#include "support/TestServer.h"

namespace {

using uc::test::offMain;

class UCSignInTest : public uc::test::UCSessionFixture {};

TEST_F(UCSignInTest, SignInSendsTheHashThePeerComputesAndKeepsTheSession) {
    auto user = signIn();
    ASSERT_TRUE(user);
    EXPECT_TRUE(UCManager::isAuthenticated());
    EXPECT_FALSE(UCManager::isThirdpartyLogin());
    EXPECT_EQ(user->uid(), 1001u);
    ASSERT_TRUE(user->user());
    EXPECT_EQ(user->user()->nickName(), "Alice");
    EXPECT_EQ(UCDelegateObject::memberSeq(), "1001");
    EXPECT_TRUE(UCDelegateObject::isInstalled());
    EXPECT_EQ(TDWEnvironment::currentUserId(), "1001");
    EXPECT_EQ(TDWEnvironment::currentNickname(), "Alice");
    auto authorization = TDWEnvironment::authorization("GET", peer_.baseURL() + "/v0.93/echo");
    ASSERT_TRUE(authorization);
    EXPECT_EQ(authorization->rfind("MAC id=\"", 0), 0u);
    EXPECT_EQ(TDWEnvironment::authorization("GET", "https://elsewhere.example.com/"), std::nullopt);
    EXPECT_EQ(UCManager::recentLoginAccount(), "alice");

    // The peer accepted the hash it computed itself; the password itself
    // never travelled, and the sign-in was not signed.
    auto signIns = peer_.requestsTo("POST", "/v0.93/tokens");
    ASSERT_EQ(signIns.size(), 1u);
    auto body = plat::Json::parse(signIns[0]["body"].asString());
    ASSERT_TRUE(body);
    EXPECT_EQ((*body)["login_name"].asString(), "alice");
    const std::string expected = uc::test::runPython(
        "import hashlib,sys; print(hashlib.md5(('secret' + sys.stdin.read()).encode()).hexdigest())", uc::test::kSalt);
    EXPECT_EQ((*body)["password"].asString(), expected);
    EXPECT_EQ(signIns[0]["body"].asString().find("secret"), std::string::npos);
    EXPECT_TRUE(signIns[0]["headers"]["Authorization"].isNil());
}

TEST_F(UCSignInTest, RefusedAndIncompleteSignIns) {
    plat::Error error;
    std::shared_ptr<UCCurrentUser> user;
    offMain([&] { user = UCManager::loginSynchronous("alice", "wrong", std::nullopt, &error); });
    EXPECT_FALSE(user);
    EXPECT_EQ(tdw_errorCode(error), "UC/PASSWORD_NOT_CORRECT");
    EXPECT_FALSE(UCManager::isAuthenticated());

    // A missing account or password fails at once, without a request.
    const std::size_t before = peer_.log().size();
    for (auto [account, password] : {std::pair{"", "secret"}, std::pair{"alice", ""}, std::pair{"  ", "x"}}) {
        error = plat::Error();
        EXPECT_FALSE(UCManager::loginSynchronous(account, password, std::nullopt, &error));
        EXPECT_EQ(error.domain(), "UCErrorDomain");
        EXPECT_EQ(error.localizedDescription(), UC_REQUIRE_ARGUMENT()->descriptionString());
    }
    EXPECT_EQ(peer_.log().size(), before);
}

TEST_F(UCSignInTest, AsynchronousSignInAnswersOnTheMainThread) {
    bool done = false;
    bool onMain = false;
    std::shared_ptr<UCCurrentUser> signedIn;
    UCManager::login(
        "alice", "secret",
        [&](const std::shared_ptr<UCCurrentUser>& user) {
            onMain = plat::MainThread::isCurrent();
            signedIn = user;
            done = true;
        },
        [&](const plat::Error&) { done = true; });
    ASSERT_TRUE(plat::test::runUntil([&] { return done; }, 20));
    EXPECT_TRUE(onMain);
    ASSERT_TRUE(signedIn);
    EXPECT_EQ(signedIn, UCManager::getCurrentUser());

    // Missing arguments fail on the main thread too.
    std::optional<plat::Error> failure;
    UCManager::login("", "x", nullptr, [&](const plat::Error& e) { failure = e; });
    ASSERT_TRUE(plat::test::runUntil([&] { return failure.has_value(); }));
    EXPECT_EQ(failure->domain(), "UCErrorDomain");
}

TEST_F(UCSignInTest, SignedRequestPassesThePeersIndependentCheck) {
    ASSERT_TRUE(signIn());
    plat::Error error;
    plat::Value answer = get(peer_.baseURL() + "/v0.93/echo/items?page=2&q=a%20b", &error);
    EXPECT_EQ(error.domain(), "") << error.description();
    EXPECT_TRUE(answer["ok"].asBool());
    EXPECT_EQ(answer["uid"].asInt(), 1001);

    auto echoes = peer_.requestsTo("GET", "/v0.93/echo");
    ASSERT_EQ(echoes.size(), 1u);
    const std::string authorization = echoes[0]["headers"]["Authorization"].asString();
    EXPECT_EQ(authorization.rfind("MAC id=\"" + accessToken() + "\",nonce=\"", 0), 0u) << authorization;
    EXPECT_EQ(echoes[0]["headers"]["kxp_security_channel"].asString(), "enable");
}

TEST_F(UCSignInTest, ATamperedKeyIsRefusedAsAnInvalidSignature) {
    ASSERT_TRUE(signIn());
    auto current = UCManager::getCurrentUser();
    auto tampered = std::make_shared<UCMacToken>(*current->macToken());
    tampered->setMacKey(tampered->macKey() + "x");
    current->setMacToken(tampered);

    plat::Error error;
    get(peer_.baseURL() + "/v0.93/echo", &error);
    EXPECT_EQ(error.domain(), "com.qj.kxp.kiv.error.url.domain");
    EXPECT_EQ(tdw_errorCode(error), "UC/MAC_SIGN_INVALID");
}

TEST_F(UCSignInTest, CredentialsGoOnlyToConfiguredServiceHosts) {
    plat::test::TestServer other;
    other.on("GET", "/x", plat::test::Reply::json("{}"));
    ASSERT_TRUE(signIn());
    UCDelegateObject::singleton()->setOrganizationHeader("vorg", std::string("v-org-1"));

    plat::Error error;
    get(other.url("/x"), &error);
    ASSERT_EQ(other.requests().size(), 1u);
    const auto elsewhere = other.requests()[0];
    EXPECT_FALSE(elsewhere.hasHeader("Authorization"));
    EXPECT_FALSE(elsewhere.hasHeader("kxp_security_channel"));
    EXPECT_FALSE(elsewhere.hasHeader("vorg"));

    get(peer_.baseURL() + "/v0.93/echo", &error);
    auto echoes = peer_.requestsTo("GET", "/v0.93/echo");
    ASSERT_EQ(echoes.size(), 1u);
    EXPECT_EQ(echoes[0]["headers"]["vorg"].asString(), "v-org-1");

    // Asked directly, the signer answers the empty text for any other host.
    EXPECT_EQ(UCManager::generateMACContentWithRequest(plat::URLRequest(other.url("/x")), UCMacOutputStyle::Header),
              "");
    auto json = UCManager::generateMACContentWithRequest(plat::URLRequest(peer_.baseURL() + "/v0.93/echo"),
                                                         UCMacOutputStyle::JSON);
    ASSERT_TRUE(json);
    auto parsed = plat::Json::parse(*json);
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed)["id"].asString(), accessToken());
    EXPECT_FALSE((*parsed)["mac"].asString().empty());
}

TEST_F(UCSignInTest, NobodySignedInSignsNothing) {
    EXPECT_FALSE(UCManager::isAuthenticated());
    EXPECT_EQ(UCManager::getCurrentUser(), nullptr);
    EXPECT_EQ(UCDelegateObject::memberSeq(), "");
    EXPECT_EQ(UCManager::generateMACContentWithRequest(plat::URLRequest(peer_.baseURL() + "/v0.93/echo"),
                                                       UCMacOutputStyle::Header),
              "");
    plat::URLRequest request(peer_.baseURL() + "/v0.93/echo");
    UCDelegateObject::singleton()->HandleBeforeRequest(request);
    EXPECT_FALSE(request.valueForHTTPHeaderField("Authorization"));
}

TEST_F(UCSignInTest, SignOutDeletesTheTokenOnTheServerAndLocally) {
    ASSERT_TRUE(signIn());
    const std::string token = accessToken();
    bool signedOut = false;
    plat::Error error;
    offMain([&] { signedOut = UCManager::logoutWithError(&error); });
    EXPECT_TRUE(signedOut) << error.description();
    auto deletions = peer_.requestsTo("DELETE", "/v0.93/tokens/");
    ASSERT_EQ(deletions.size(), 1u);
    EXPECT_EQ(deletions[0]["target"].asString(), "/v0.93/tokens/" + token);
    EXPECT_EQ(peer_.control({})["tokens"].asDictionary().size(), 0u);
    EXPECT_FALSE(UCTokenStore::hasSession());
    EXPECT_EQ(UCManager::getCurrentUser(), nullptr);
    EXPECT_FALSE(UCDelegateObject::isInstalled());
    EXPECT_EQ(TDWEnvironment::currentUserId(), std::nullopt);

    // Without a token: the invalid-token error.
    error = plat::Error();
    EXPECT_FALSE(UCManager::logoutWithError(&error));
    EXPECT_EQ(error.localizedDescription(), UC_AUTH_INVALID_TOKEN()->descriptionString());
}

TEST_F(UCSignInTest, SignOutCompletesLocallyWhenTheServerFails) {
    ASSERT_TRUE(signIn());
    peer_.control({{"fail_delete", true}});
    bool signedOut = true;
    plat::Error error;
    offMain([&] { signedOut = UCManager::logoutWithError(&error); });
    EXPECT_FALSE(signedOut);
    EXPECT_EQ(tdw_errorCode(error), "UC/LOGOUT_FAILURE");
    EXPECT_FALSE(UCTokenStore::hasSession());
    EXPECT_EQ(UCManager::getCurrentUser(), nullptr);
    EXPECT_FALSE(UCDelegateObject::isInstalled());
}

}  // namespace
