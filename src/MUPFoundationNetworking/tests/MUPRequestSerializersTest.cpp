#include <gtest/gtest.h>

#include "MUPFoundationNetworking/HTTPRequestSerializer+RESTFul.h"
#include "MUPFoundationNetworking/MUPBindArgumentHTTPRequestSerializer.h"
#include "MUPFoundationNetworking/MUPDNSRequestSerializer.h"
#include "MUPFoundationNetworking/MUPGzipRequestSerializer.h"
#include "MUPFoundationNetworking/MUPQueryStringPair.h"
#include "plat/Gzip.h"
#include "plat/JSONRequestSerializer.h"

namespace {

using plat::Value;

class BindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        serializer_ =
            MUPBindArgumentHTTPRequestSerializer::serializerWithSerializer(plat::JSONRequestSerializer::serializer());
    }
    void TearDown() override { serializer_->unBindAllGlobalArguments(); }
    std::shared_ptr<MUPBindArgumentHTTPRequestSerializer> serializer_;
};

TEST_F(BindingTest, Table) {
    struct Case {
        const char* name;
        const char* templ;
        Value arguments;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"unbound query parameter dropped", "http://h/activities/${activityId}/users?offset=${offset}&limit=${limit}",
         Value::dictionary({{"activityId", 7}, {"offset", 0}}), "http://h/activities/7/users?offset=0"},
        {"query sorted and encoded",
         "http://h/c/items/${itemId}?item_type_id=${typeId}&$offset=${offset}&$limit=${limit}",
         Value::dictionary({{"itemId", 5}, {"typeId", 2}, {"offset", 0}, {"limit", 20}}),
         "http://h/c/items/5?%24limit=20&%24offset=0&item_type_id=2"},
        {"unbound whole segment leaves an empty segment", "http://h/a/${x}/b", Value::dictionary({}), "http://h/a//b"},
        {"greedy removal of two placeholders", "http://h/a/${x}/mid/${y}/end", Value::dictionary({}),
         "http://h/a//end"},
        {"repeated key keeps the last value, no '=' disappears", "http://h/p?a=1&flag&a=2&b=x=y", Value::dictionary({}),
         "http://h/p?a=2"},
        {"value with blank and slash: raw in path, encoded in query", "http://h/u/${v}?q=${v}",
         Value::dictionary({{"v", "a b/c"}}), "http://h/u/a b/c?q=a%20b%2Fc"},
        {"white space template", "  \n ", Value::dictionary({}), std::nullopt},
        {"trailing slash removed", "http://h/p/", Value(), "http://h/p"},
        {"two trailing slashes without query", "http://h/p//", Value(), "http://h/p"},
        {"trailing slash before query", "http://h/p/?a=${a}", Value::dictionary({{"a", 1}}), "http://h/p?a=1"},
        {"placeholder merely contained in a value stays", "http://h/p?a=x${a}", Value::dictionary({{"a", 1}}),
         "http://h/p?a=x"},
        {"second question mark dropped", "http://h/p?a=1?b=2", Value(), "http://h/p?a=1"},
        {"only an unbound placeholder", "${base}", Value::dictionary({}), std::nullopt},
        {"boolean values as digits", "http://h/p?on=${on}", Value::dictionary({{"on", true}}), "http://h/p?on=1"},
    };
    for (const auto& c : cases) EXPECT_EQ(serializer_->serializer(c.templ, c.arguments), c.expected) << c.name;
}

TEST_F(BindingTest, CallArgumentsWinOverGlobalOnes) {
    MUPBindArgumentHTTPRequestSerializer::bindGlobalArgument("org", Value("global"));
    MUPBindArgumentHTTPRequestSerializer::bindGlobalArguments(Value::dictionary({{"uid", 9}}));
    EXPECT_EQ(serializer_->serializer("http://h/${org}/${uid}", Value::dictionary({{"org", "mine"}})),
              "http://h/mine/9");
    EXPECT_EQ(serializer_->serializer("http://h/${org}", Value()), "http://h/global");
    MUPBindArgumentHTTPRequestSerializer::unBindGlobalArgument("org");
    EXPECT_EQ(serializer_->serializer("http://h/${org}/x", Value()), "http://h//x");
    MUPBindArgumentHTTPRequestSerializer::bindGlobalArgument("ignored", Value());
    MUPBindArgumentHTTPRequestSerializer::unBindGlobalArguments({"uid"});
    EXPECT_EQ(serializer_->serializer("http://h/${uid}", Value()), "http://h");
}

TEST_F(BindingTest, RequestBuildingGoesToTheWrappedSerializer) {
    auto request = serializer_->requestWithMethod("POST", "http://h/p", Value::dictionary({{"a", 1}}), nullptr);
    EXPECT_EQ(request.valueForHTTPHeaderField("Content-Type"), "application/json");
    auto copy = std::static_pointer_cast<MUPBindArgumentHTTPRequestSerializer>(serializer_->copy());
    EXPECT_EQ(copy->serializer(), serializer_->serializer());
    EXPECT_EQ(MUPBindArgumentHTTPRequestSerializer::stringByDeleteLastSlashChar("a//"), "a/");
}

TEST(MUPQueryStringPairTest, EncodesKeyAndValue) {
    EXPECT_EQ(MUPQueryStringPair::initWithField(Value("$k[]"), Value("a&b"))->URLEncodedStringValueWithEncoding(),
              "%24k[]=a%26b");
    EXPECT_EQ(MUPQueryStringPair::initWithField(Value("k"), Value::null())->URLEncodedStringValueWithEncoding(), "k");
    EXPECT_EQ(MUPQueryStringPair::initWithField(Value(3), Value())->URLEncodedStringValueWithEncoding(), "3");
}

TEST(MUPGzipRequestSerializerTest, CompressesBodiesOnly) {
    auto gzip = MUPGzipRequestSerializer::serializerWithSerializer(plat::JSONRequestSerializer::serializer());
    plat::Error error;
    auto post = gzip->requestWithMethod("POST", "http://h/p", Value::dictionary({{"a", "b"}}), &error);
    EXPECT_TRUE(error.domain().empty());
    EXPECT_EQ(post.valueForHTTPHeaderField("Content-Encoding"), "gzip");
    EXPECT_EQ(post.valueForHTTPHeaderField("Content-Type"), "application/json");
    EXPECT_EQ(plat::stringFromData(plat::gzipDecompress(*post.HTTPBody()).valueOr(plat::Data{})), R"({"a":"b"})");
    auto get = gzip->requestWithMethod("GET", "http://h/p", Value::dictionary({{"a", "b"}}), &error);
    EXPECT_FALSE(get.valueForHTTPHeaderField("Content-Encoding"));
    EXPECT_EQ(get.url(), "http://h/p?a=b");
    // A serialization error is reported and the request still comes back.
    auto bad = gzip->requestWithMethod("POST", "http://h/p", Value(5), &error);
    EXPECT_EQ(error.domain(), plat::kRequestSerializationErrorDomain);
    EXPECT_EQ(bad.url(), "http://h/p");
}

TEST(RESTFulTest, AppendsEncodedComponentsAsOneSegment) {
    auto serializer = plat::HTTPRequestSerializer::serializer();
    EXPECT_EQ(
        requestWithMethod(*serializer, "GET", "http://h/api", {Value("users"), Value(42)}, Value(), nullptr).url(),
        "http://h/api/users42");
    EXPECT_EQ(
        requestWithMethod(*serializer, "GET", "http://h/api/", {Value("a[b]"), Value("c[d]")}, Value(), nullptr).url(),
        "http://h/api/a[b]c%5Bd%5D");
    EXPECT_EQ(requestWithMethod(*serializer, "GET", "http://h/api", {}, Value(), nullptr).url(), "http://h/api");
}

TEST(MUPDNSRequestSerializerTest, PassesRequestsThroughToTheWrappedSerializer) {
    auto json = plat::JSONRequestSerializer::serializer();
    auto dns = MUPDNSRequestSerializer::serializerWithSerializer(json);
    auto request = dns->requestWithMethod("PUT", "http://h/p", Value::dictionary({{"a", 1}}), nullptr);
    EXPECT_EQ(plat::stringFromData(request.HTTPBody().value_or(plat::Data{})), R"({"a":1})");
    dns->setDisableDNSOptimize(true);
    auto copy = std::static_pointer_cast<MUPDNSRequestSerializer>(dns->copy());
    EXPECT_TRUE(copy->disableDNSOptimize());
    EXPECT_EQ(copy->serializer(), json);
}

}  // namespace
