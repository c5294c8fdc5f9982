#include <gtest/gtest.h>

#include "plat/HTTPURLResponse.h"
#include "plat/JSONRequestSerializer.h"
#include "plat/JSONResponseSerializer.h"
#include "plat/URLError.h"

namespace plat {
namespace {

std::shared_ptr<URLResponse> response(int status, const std::string& contentType) {
    HTTPHeaderFields headers;
    if (!contentType.empty()) headers["Content-Type"] = contentType;
    return std::make_shared<HTTPURLResponse>("http://h.test/x", status, "HTTP/1.1", headers);
}

TEST(JSONResponseSerializerTest, AcceptanceTable) {
    struct Case {
        const char* name;
        int status;
        const char* contentType;
        const char* body;
        Value expected;
        long errorCode;  // 0: no error
    };
    const Case cases[] = {
        {"object", 200, "application/json", R"({"a":1})", Value::dictionary({{"a", 1}}), 0},
        {"charset parameter", 201, "application/json; charset=utf-8", "[1]", Value::array({1}), 0},
        {"text/json", 200, "text/json", "[]", Value::array({}), 0},
        {"text/javascript", 299, "text/javascript", "\"s\"", Value("s"), 0},
        {"empty body", 200, "application/json", "", Value(), 0},
        {"single blank", 200, "application/json", " ", Value(), 0},
        {"empty body of another type", 204, "text/plain", "", Value(), 0},
        {"unacceptable type", 200, "text/html", "<html>", Value(), URLErrorCannotDecodeContentData},
        {"bad status keeps the parsed body", 404, "application/json", R"({"code":"X"})",
         Value::dictionary({{"code", "X"}}), URLErrorBadServerResponse},
        {"bad status and type", 500, "text/html", "oops", Value(), URLErrorBadServerResponse},
        {"invalid JSON", 200, "application/json", "{", Value(), URLErrorCannotDecodeContentData},
    };
    auto serializer = JSONResponseSerializer::serializer();
    for (const auto& c : cases) {
        Error error;
        Value object =
            serializer->responseObjectForResponse(response(c.status, c.contentType), dataFromString(c.body), &error);
        EXPECT_EQ(object, c.expected) << c.name;
        EXPECT_EQ(error.code(), c.errorCode) << c.name;
        if (c.errorCode) {
            EXPECT_EQ(error.domain(), kResponseSerializationErrorDomain) << c.name;
            EXPECT_EQ(error.userInfo().get(kURLErrorFailingURLErrorKey), Value("http://h.test/x")) << c.name;
        }
    }
}

TEST(JSONResponseSerializerTest, StatusErrorCarriesBodyAndText) {
    Error error;
    JSONResponseSerializer::serializer()->responseObjectForResponse(response(401, "application/json"),
                                                                    dataFromString(R"({"code":"UC/AUTH"})"), &error);
    EXPECT_EQ(error.localizedDescription(), "Request failed: unauthorized (401)");
    EXPECT_EQ(stringFromData(error.userInfo().get(kResponseSerializationErrorDataKey).asData()),
              R"({"code":"UC/AUTH"})");
    auto http = error.userInfo().get(kResponseSerializationErrorResponseKey).asObjectOf<HTTPURLResponse>();
    ASSERT_TRUE(http);
    EXPECT_EQ(http->statusCode(), 401);
}

TEST(HTTPResponseSerializerTest, RawReaderAcceptsAnyTypeButChecksStatus) {
    auto raw = HTTPResponseSerializer::serializer();
    Error error;
    EXPECT_EQ(raw->responseObjectForResponse(response(200, "image/png"), dataFromString("PNG"), &error),
              Value(dataFromString("PNG")));
    EXPECT_TRUE(error.domain().empty());
    EXPECT_TRUE(raw->responseObjectForResponse(response(503, "text/plain"), dataFromString("down"), &error).isNil());
    EXPECT_EQ(error.code(), URLErrorBadServerResponse);
}

TEST(JSONRequestSerializerTest, BodyForPostQueryForGet) {
    auto serializer = JSONRequestSerializer::serializer();
    auto post = serializer->requestWithMethod("POST", "http://h.test/p",
                                              Value::dictionary({{"a", Value::array({1, "x"})}}), nullptr);
    EXPECT_EQ(post.valueForHTTPHeaderField("Content-Type"), "application/json");
    EXPECT_EQ(stringFromData(post.HTTPBody().value_or(Data{})), R"({"a":[1,"x"]})");
    auto get = serializer->requestWithMethod("GET", "http://h.test/p", Value::dictionary({{"a", 1}}), nullptr);
    EXPECT_EQ(get.url(), "http://h.test/p?a=1");
    EXPECT_FALSE(get.HTTPBody());
    auto none = serializer->requestWithMethod("PUT", "http://h.test/p", Value(), nullptr);
    EXPECT_FALSE(none.HTTPBody());
    Error error;
    serializer->requestWithMethod("POST", "http://h.test/p", Value(3), &error);
    EXPECT_EQ(error.domain(), kRequestSerializationErrorDomain);
}

}  // namespace
}  // namespace plat
