#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MUPFoundationProfiler/MUPLogRedactor.h"
#include "MUPFoundationProfiler/MUPSystemConsole.h"

namespace {

struct Case {
    const char* input;
    const char* expected;
};

const Case kCases[] = {
    // Nothing secret stays byte for byte.
    {"plain text", "plain text"},
    {"", ""},
    {"design=1&signal=2&tokenize=3", "design=1&signal=2&tokenize=3"},
    {"the token expired", "the token expired"},
    // Query keys.
    {"GET https://h/x?session=abc123&page=2", "GET https://h/x?session=***&page=2"},
    {"https://h/x?a=1&access_token=T0K&mac_key=K3y#frag", "https://h/x?a=1&access_token=***&mac_key=***#frag"},
    {"u?accessToken=zz;sid=9 sign=ff", "u?accessToken=***;sid=*** sign=***"},
    {"Token=abc", "Token=***"},
    // JSON and dictionary descriptions.
    {R"({"password":"p\"w","user":"bob"})", R"({"password":"***","user":"bob"})"},
    {R"({"refresh_token": "r1", "client_secret" : 'c2', "n": 1})",
     R"({"refresh_token": "***", "client_secret" : '***', "n": 1})"},
    {"{\n    \"app_key\" = abc;\n    package_key = \"def\";\n}",
     "{\n    \"app_key\" = ***;\n    package_key = \"***\";\n}"},
    {R"({"token":12345})", R"({"token":***})"},
    // Bare JSON literals are no secret and stay, so a record remains JSON.
    {R"({"session":null,"sign":true,"sid": false})", R"({"session":null,"sign":true,"sid": false})"},
    {R"({"session":nullx})", R"({"session":***})"},
    // Header fields: the value runs to the line end, ';' or '}'.
    {"Authorization: MAC id=\"a\",nonce=\"b\",mac=\"c\"\r\nHost: h", "Authorization: ***\r\nHost: h"},
    {"{Authorization = MAC id=1, mac=2; Host = h}", "{Authorization = ***; Host = h}"},
    {"X-Vorn-Authorization: Bearer x", "X-Vorn-Authorization: ***"},
    {"Set-Cookie: a=b; Path=/", "Set-Cookie: ***; Path=/"},
    {"cookie: k=v", "cookie: ***"},
    // Passwords in addresses; the user and host stay.
    {"cannot load https://bob:s3cr%40t@h.example:8080/a?x=1", "cannot load https://bob:***@h.example:8080/a?x=1"},
    {"\"host\":\"ftp://u:p@h\"", "\"host\":\"ftp://u:***@h\""},
    {"https://bob@h/x and http://h:80/y@z", "https://bob@h/x and http://h:80/y@z"},
    // Token path segments.
    {"/v1/tokens/abcDEF/actions/valid", "/v1/tokens/***/actions/valid"},
    {"/v1/tokens/abc?x=1", "/v1/tokens/***?x=1"},
    {"/v1/tokens/", "/v1/tokens/"},
    // A name without a value is left alone.
    {"session=", "session="},
    {"password:", "password:"},
};

TEST(MUPLogRedactorTests, MasksSecretValuesAndKeepsKeys) {
    for (const auto& c : kCases) {
        EXPECT_EQ(MUPLogRedactor::redact(c.input), c.expected) << c.input;
        EXPECT_EQ(MUPLogRedactor::isClean(c.input), std::string(c.input) == c.expected) << c.input;
    }
}

TEST(MUPLogRedactorTests, TheSystemConsoleIsRedactedToo) {
    std::vector<std::string> lines;
    MUPSystemConsole::setHandler([&](const std::string& line) { lines.push_back(line); });
    MUPSystemConsole::print("load failed: https://bob:s3cret@h/x?session=abc");
    MUPSystemConsole::setHandler({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "load failed: https://bob:***@h/x?session=***");
}

}  // namespace
