#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PythonPeer.h"
#include "plat/Gzip.h"
#include "plat/HTTPRequestSerializer.h"
#include "plat/MultipartFormData.h"
#include "plat/QueryString.h"

namespace plat {
namespace {

std::string readAll(BodyStream& stream, std::size_t chunk = 7) {
    std::string out;
    std::vector<std::uint8_t> buf(chunk);
    while (true) {
        auto r = stream.read(buf.data(), buf.size());
        EXPECT_TRUE(r.ok());
        if (!r.ok() || r.value() == 0) break;
        out.append(reinterpret_cast<const char*>(buf.data()), r.value());
    }
    return out;
}

TEST(QueryStringTest, EncodesKeysValuesAndNesting) {
    struct Case {
        const char* name;
        Value parameters;
        const char* expected;
    };
    const Case cases[] = {
        {"sorted keys", Value::dictionary({{"b", 2}, {"a", 1}}), "a=1&b=2"},
        {"reserved characters", Value::dictionary({{"q", "a b/c?d&e=f+g"}}), "q=a%20b%2Fc%3Fd%26e%3Df%2Bg"},
        {"unreserved stay", Value::dictionary({{"k", "A-z_0.9~"}}), "k=A-z_0.9~"},
        {"utf-8", Value::dictionary({{"name", "\xE4\xB8\xAD"}}), "name=%E4%B8%AD"},
        {"nested dictionary", Value::dictionary({{"user", Value::dictionary({{"name", "x"}, {"age", 3}})}}),
         "user[age]=3&user[name]=x"},
        {"array", Value::dictionary({{"ids", Value::array({1, 2})}}), "ids[]=1&ids[]=2"},
        {"null value", Value::dictionary({{"flag", Value::null()}}), "flag"},
        {"key with reserved", Value::dictionary({{"$limit", 20}}), "%24limit=20"},
        {"booleans as digits", Value::dictionary({{"on", true}}), "on=1"},
    };
    for (const auto& c : cases) EXPECT_EQ(queryStringFromParameters(c.parameters), c.expected) << c.name;
    EXPECT_EQ(percentEscapedQueryKey("a[b]"), "a[b]");
    EXPECT_EQ(percentEscapedQueryValue("a[b]"), "a%5Bb%5D");
}

TEST(HTTPRequestSerializerTest, QueryForGetHeadDeleteAndFormBodyOtherwise) {
    auto serializer = HTTPRequestSerializer::serializer();
    for (const char* method : {"GET", "HEAD", "DELETE"}) {
        Error error;
        auto r =
            serializer->requestWithMethod(method, "http://h.test/p?x=1", Value::dictionary({{"a", "b c"}}), &error);
        EXPECT_EQ(r.url(), "http://h.test/p?x=1&a=b%20c") << method;
        EXPECT_FALSE(r.HTTPBody()) << method;
        EXPECT_EQ(r.HTTPMethod(), method);
    }
    auto post = serializer->requestWithMethod("POST", "http://h.test/p", Value::dictionary({{"a", 1}}), nullptr);
    EXPECT_EQ(post.url(), "http://h.test/p");
    EXPECT_EQ(post.valueForHTTPHeaderField("Content-Type"), "application/x-www-form-urlencoded");
    ASSERT_TRUE(post.HTTPBody());
    EXPECT_EQ(stringFromData(*post.HTTPBody()), "a=1");
    EXPECT_TRUE(post.valueForHTTPHeaderField("User-Agent"));
    EXPECT_EQ(post.valueForHTTPHeaderField("Accept-Language"), "en;q=1");
}

TEST(HTTPRequestSerializerTest, DefaultHeadersDoNotReplaceTheRequestsOwn) {
    auto serializer = HTTPRequestSerializer::serializer();
    serializer->setValueForHTTPHeaderField("zh-CN", "Accept-Language");
    serializer->setAuthorizationHeaderFieldWithUsername("user", "pa:ss");
    URLRequest request("http://h.test/");
    request.setValueForHTTPHeaderField("fr", "accept-language");
    auto r = serializer->requestBySerializingRequest(request, Value(), nullptr);
    EXPECT_EQ(r.valueForHTTPHeaderField("Accept-Language"), "fr");
    EXPECT_EQ(r.valueForHTTPHeaderField("Authorization"), "Basic dXNlcjpwYTpzcw==");
    serializer->setHTTPShouldHandleCookies(false);
    EXPECT_FALSE(serializer->copy()->HTTPShouldHandleCookies());
    EXPECT_FALSE(serializer->requestWithMethod("GET", "http://h.test/", Value(), nullptr).HTTPShouldHandleCookies());
}

TEST(HTTPRequestSerializerTest, EmptyParametersCanStillEndTheAddressInAQuestionMark) {
    auto serializer = HTTPRequestSerializer::serializer();
    const Value empty = Value(Dictionary{});
    EXPECT_EQ(serializer->requestWithMethod("GET", "http://h.test/p", empty, nullptr).url(), "http://h.test/p");
    serializer->setAppendsEmptyQuery(true);
    EXPECT_EQ(serializer->copy()->requestWithMethod("GET", "http://h.test/p", empty, nullptr).url(),
              "http://h.test/p?");
    EXPECT_EQ(serializer->requestWithMethod("GET", "http://h.test/p", Value(), nullptr).url(), "http://h.test/p");
    EXPECT_EQ(serializer->requestWithMethod("GET", "http://h.test/p?x=1", empty, nullptr).url(),
              "http://h.test/p?x=1&");
}

TEST(HTTPRequestSerializerTest, InvalidAddressIsReported) {
    Error error;
    HTTPRequestSerializer::serializer()->requestWithMethod("GET", "not a url", Value(), &error);
    EXPECT_EQ(error.domain(), kRequestSerializationErrorDomain);
}

TEST(MultipartFormDataTest, PythonReadsTheBodyWithParametersDataAndStreamedFile) {
    auto dir = std::filesystem::temp_directory_path() / ("multipart-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto file = dir / "photo.png";
    std::string fileBytes(100000, '\0');
    for (std::size_t i = 0; i < fileBytes.size(); ++i) fileBytes[i] = static_cast<char>(i * 7);
    std::ofstream(file, std::ios::binary) << fileBytes;

    auto serializer = HTTPRequestSerializer::serializer();
    Error fileError;
    auto request = serializer->multipartFormRequestWithMethod(
        "POST", "http://h.test/upload", Value::dictionary({{"title", "a \"quoted\" name"}, {"n", 5}}),
        [&](MultipartFormData& form) {
            EXPECT_TRUE(form.appendPartWithFileURL(file.string(), "file", &fileError));
            form.appendPartWithFileData(dataFromString("{\"k\":1}"), "meta", "meta.json", "application/json");
        },
        nullptr);
    ASSERT_TRUE(request.HTTPBodyStream());
    std::string body = readAll(*request.HTTPBodyStream(), 4093);
    EXPECT_EQ(std::to_string(body.size()), request.valueForHTTPHeaderField("Content-Length").value_or(""));

    std::string message = "Content-Type: " + request.valueForHTTPHeaderField("Content-Type").value_or("") +
                          "\r\nMIME-Version: 1.0\r\n\r\n" + body;
    std::string out = test::runPython(R"(
import sys, email, hashlib
from email import policy
msg = email.message_from_bytes(open(sys.argv[1], 'rb').read(), policy=policy.HTTP)
for part in msg.iter_parts():
    payload = part.get_payload(decode=True)
    print(part.get_param('name', header='content-disposition'), part.get_filename(), part.get_content_type(), len(payload), hashlib.md5(payload).hexdigest())
)",
                                      message);
    auto md5 = [](const std::string& bytes) {
        std::string h =
            test::runPython("import sys,hashlib;print(hashlib.md5(open(sys.argv[1],'rb').read()).hexdigest())", bytes);
        return h.substr(0, 32);
    };
    EXPECT_EQ(out, "n None text/plain 1 " + md5("5") + "\n" + "title None text/plain 15 " + md5("a \"quoted\" name") +
                       "\n" + "file photo.png image/png 100000 " + md5(fileBytes) + "\n" +
                       "meta meta.json application/json 7 " + md5("{\"k\":1}") + "\n");
    // The copy of a request streams the same body again.
    URLRequest copy(request);
    EXPECT_EQ(readAll(*copy.HTTPBodyStream(), 65536), body);
    std::filesystem::remove_all(dir);
}

TEST(MultipartFormDataTest, MissingFileIsAnError) {
    MultipartFormData form;
    Error error;
    EXPECT_FALSE(form.appendPartWithFileURL("/no/such/file.bin", "f", &error));
    EXPECT_EQ(error.domain(), kURLErrorDomain);
    EXPECT_EQ(form.partCount(), 0u);
}

TEST(GzipTest, PythonInflatesWhatWasCompressed) {
    std::string text = R"({"items":[1,2,3],"name":"gzip body"})";
    auto compressed = gzipCompress(dataFromString(text));
    ASSERT_TRUE(compressed.ok());
    std::string out =
        test::runPython("import sys,gzip;sys.stdout.write(gzip.decompress(open(sys.argv[1],'rb').read()).decode())",
                        stringFromData(*compressed));
    EXPECT_EQ(out, text);
    EXPECT_TRUE(gzipCompress(Data{}).valueOr(Data{1}).empty());
    EXPECT_EQ(stringFromData(gzipDecompress(*compressed).valueOr(Data{})), text);
    EXPECT_FALSE(gzipDecompress(dataFromString("not gzip")).ok());
}

}  // namespace
}  // namespace plat
