#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "PythonCheck.h"
#include "UCSDK/NSString+UCSaltMD5.h"
#include "UCSDK/UCMacSigner.h"
#include "UCSDK/UCMacToken.h"
#include "UCSDK/UCServerClock.h"
#include "plat/Json.h"
#include "support/RunLoopPump.h"

namespace {

std::shared_ptr<UCMacToken> tokenWith(std::string access, std::string key, std::string algorithm = "hmac-sha-256") {
    auto token = std::make_shared<UCMacToken>();
    token->setAccessToken(std::move(access));
    token->setMacKey(std::move(key));
    token->setMacAlgorithm(std::move(algorithm));
    return token;
}

plat::URLRequest requestFor(std::string url, std::string method = "GET") {
    plat::URLRequest request(std::move(url));
    request.setHTTPMethod(std::move(method));
    return request;
}

// Checks a header value the way the server does, with python's own hmac.
constexpr const char* kPythonVerifier = R"PY(
import sys, json, hmac, hashlib, base64, re
case = json.load(sys.stdin)
m = re.fullmatch(r'MAC id="([^"]*)",nonce="([^"]*)",mac="([^"]*)"', case["header"])
if not m:
    print("malformed"); sys.exit()
ident, nonce, mac = m.groups()
text = nonce + "\n" + case["method"] + "\n" + case["uri"] + "\n" + case["host"] + "\n"
want = base64.b64encode(hmac.new(case["key"].encode(), text.encode(), hashlib.sha256).digest()).decode()
print("ok" if hmac.compare_digest(want, mac) and ident == case["id"] else "bad")
)PY";

TEST(UCMacSignerTest, HeaderPassesAnIndependentCheck) {
    auto token = tokenWith("AT-1234", "k3y/with+chars");
    struct Case {
        const char* url;
        const char* method;
        const char* uri;
        const char* host;
    } cases[] = {
        {"https://uc.test/v0.93/users/7?realm=a.b&x=%20y", "get", "/v0.93/users/7?realm=a.b&x=%20y", "uc.test"},
        {"http://127.0.0.1:8123/tokens", "POST", "/tokens", "127.0.0.1:8123"},
        {"https://uc.test", "DELETE", "/", "uc.test"},
        {"https://uc.test:443/p%2Fq", "PUT", "/p%2Fq", "uc.test:443"},
    };
    for (const auto& c : cases) {
        auto request = requestFor(c.url, c.method);
        EXPECT_EQ(UCMacSigner::requestURI(request), c.uri) << c.url;
        EXPECT_EQ(UCMacSigner::requestHost(request), c.host) << c.url;
        auto signature = UCMacSigner::sign(*token, request, 1700000000123);
        ASSERT_TRUE(signature) << c.url;
        const std::string header = UCMacSigner::format(*signature, UCMacOutputStyle::Header);
        plat::Dictionary input{{"header", header},       {"method", plat::Value(std::string(c.method))},
                               {"uri", c.uri},           {"host", c.host},
                               {"key", token->macKey()}, {"id", token->accessToken()}};
        // The server sees the method upper-cased.
        std::string method = c.method;
        for (char& ch : method) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        input.set("method", method);
        EXPECT_EQ(uc::test::runPython(kPythonVerifier, plat::Json::write(plat::Value(input)).value()), "ok") << header;
    }
}

TEST(UCMacSignerTest, HostHeaderWinsOverTheURL) {
    auto request = requestFor("http://10.0.0.1:81/a");
    request.setValueForHTTPHeaderField("uc.example:8443", "Host");
    EXPECT_EQ(UCMacSigner::requestHost(request), "uc.example:8443");
}

TEST(UCMacSignerTest, NonceIsServerMillisecondsAndEightRandomLettersOrDigits) {
    const std::regex form("^1700000000123:[A-Za-z0-9]{8}$");
    std::set<std::string> suffixes;
    std::set<char> seen;
    for (int i = 0; i < 200; ++i) {
        auto nonce = UCMacSigner::makeNonce(1700000000123);
        ASSERT_TRUE(nonce);
        ASSERT_TRUE(std::regex_match(*nonce, form)) << *nonce;
        suffixes.insert(nonce->substr(nonce->find(':') + 1));
        for (char c : nonce->substr(nonce->find(':') + 1)) seen.insert(c);
    }
    EXPECT_EQ(suffixes.size(), 200u);  // no repeats among 62^8 choices
    // Upper case, lower case and digits all occur.
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

TEST(UCMacSignerTest, JSONStyleHoldsTheSameThreeValues) {
    UCMacSigner::Signature signature{"AT", "1:abcdEFG1", "bWFj"};
    auto json = plat::Json::parse(UCMacSigner::format(signature, UCMacOutputStyle::JSON));
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["id"].asString(), "AT");
    EXPECT_EQ((*json)["nonce"].asString(), "1:abcdEFG1");
    EXPECT_EQ((*json)["mac"].asString(), "bWFj");
    EXPECT_EQ(UCMacSigner::format(signature, UCMacOutputStyle::Header), R"(MAC id="AT",nonce="1:abcdEFG1",mac="bWFj")");
}

TEST(UCMacSignerTest, SigningFailsForTokensThatCannotSignSafely) {
    const auto request = requestFor("https://uc.test/a");
    EXPECT_FALSE(UCMacSigner::sign(*tokenWith("", "key"), request, 1));
    EXPECT_FALSE(UCMacSigner::sign(*tokenWith("AT", ""), request, 1));
    EXPECT_FALSE(UCMacSigner::sign(*tokenWith("AT", "key", "hmac-sha-1"), request, 1));
    EXPECT_FALSE(UCMacSigner::sign(*tokenWith("A\"T", "key"), request, 1));
    EXPECT_FALSE(UCMacSigner::sign(*tokenWith("A\r\nX: y", "key"), request, 1));
    EXPECT_FALSE(UCMacSigner::sign(*tokenWith("AT", "key"), requestFor(""), 1));
    // An empty algorithm means the user centre's HMAC-SHA256.
    EXPECT_TRUE(UCMacSigner::sign(*tokenWith("AT", "key", ""), request, 1));
}

TEST(UCMacTokenTest, JSONFormsAndExpiry) {
    auto token = UCMacToken::tokenWithJSONDictionary(plat::Value(plat::Dictionary{
        {"access_token", "AT"},
        {"refresh_token", "RT"},
        {"mac_key", "MK"},
        {"mac_algorithm", "hmac-sha-256"},
        {"expires_at", "2023-11-15T00:00:00.000+0000"},
        {"server_time", plat::Value(std::int64_t{1700000000500})},
    }));
    ASSERT_TRUE(token);
    EXPECT_TRUE(token->isUsable());
    ASSERT_TRUE(token->expiresAt());
    EXPECT_DOUBLE_EQ(token->expiresAt()->timeIntervalSince1970(), 1700006400.0);
    EXPECT_DOUBLE_EQ(token->serverTime()->timeIntervalSince1970(), 1700000000.5);
    EXPECT_FALSE(token->isExpiredAt(plat::Date(1700006399)));
    EXPECT_TRUE(token->isExpiredAt(plat::Date(1700006400)));

    // The stored form reads back to the same token.
    auto again = UCMacToken::tokenWithJSONDictionary(plat::Value(token->JSONDictionary()));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->JSONDictionary(), token->JSONDictionary());

    // Its description never shows a secret.
    EXPECT_EQ(token->description().find("AT\""), std::string::npos);
    EXPECT_EQ(token->description().find("MK"), std::string::npos);
    EXPECT_EQ(token->description().find("RT"), std::string::npos);

    // Without access token or MAC key there is no token.
    EXPECT_FALSE(UCMacToken::tokenWithJSONDictionary(plat::Value(plat::Dictionary{{"access_token", "AT"}})));
    EXPECT_FALSE(UCMacToken::tokenWithJSONDictionary(plat::Value("AT")));
}

TEST(UCServerClockTest, FollowsTheServerFromTheLocalClock) {
    plat::test::VirtualClockScope clock(1'700'000'000.0);
    UCServerClock serverClock;
    EXPECT_EQ(serverClock.nowMilliseconds(), 1700000000000);
    serverClock.setServerTime(plat::Date(1'700'003'600.25));  // one hour ahead
    EXPECT_TRUE(serverClock.isSynchronized());
    EXPECT_DOUBLE_EQ(serverClock.offset(), 3600.25);
    plat::test::advance(2.0);
    EXPECT_EQ(serverClock.nowMilliseconds(), 1700003602250);
    serverClock.clear();
    EXPECT_FALSE(serverClock.isSynchronized());
    EXPECT_EQ(serverClock.nowMilliseconds(), 1700000002000);
}

TEST(UCPasswordHashTest, SaltedMD5AsTheServerComputesIt) {
    constexpr const char* kPython = R"PY(
import sys, json, hashlib
case = json.load(sys.stdin)
print(hashlib.md5((case["password"] + case["salt"]).encode()).hexdigest())
)PY";
    struct Case {
        const char* password;
        const char* salt;
    } cases[] = {{"secret", "s@lt"}, {"密码1", "盐"}, {"", "only-salt"}, {"no salt", ""}};
    for (const auto& c : cases) {
        uc_setPasswordSalt(std::string(c.salt));
        const std::string hash = stringByEncryptSaltMD5WithPasswordContent(c.password);
        plat::Dictionary input{{"password", c.password}, {"salt", c.salt}};
        EXPECT_EQ(hash, uc::test::runPython(kPython, plat::Json::write(plat::Value(input)).value())) << c.password;
        EXPECT_EQ(hash.size(), 32u);
    }
    // Back to the shipped setting.
    uc_setPasswordSalt(std::nullopt);
    EXPECT_EQ(uc_passwordSalt(), "");
}

}  // namespace
