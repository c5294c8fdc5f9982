#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "CSObjectSDK/CephS3Service.h"
#include "CSObjectSDK/MultipartXMLParser.h"
#include "CSObjectSDK/XMLDocument.h"
#include "MUPFoundationNetworking/MUPHttpRequestOperationManager.h"
#include "MUPFoundationUtils/MUPSandbox.h"
#include "S3Peer.h"
#include "plat/Digest.h"
#include "plat/FileManager.h"
#include "plat/Json.h"
#include "support/OffMain.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"

namespace {

// Runs blocking store calls on a worker while the main loop keeps turning.
void offMain(const std::function<void()>& work) { plat::test::offMain(work, 300); }

plat::Data patterned(std::size_t size, std::uint8_t seed) {
    plat::Data data(size);
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>((i * 31 + seed) ^ (i >> 11));
    return data;
}

std::string md5Of(const plat::Data& data) { return plat::Digest::hexString(plat::DigestAlgorithm::MD5, data); }

plat::Data slice(const plat::Data& data, std::uint64_t part) {
    const auto from = (part - 1) * CephS3Service::kPartSize;
    const auto to = std::min<std::uint64_t>(data.size(), from + CephS3Service::kPartSize);
    return plat::Data(data.begin() + static_cast<long>(from), data.begin() + static_cast<long>(to));
}

class CephS3Test : public plat::test::TestHomeFixture {
protected:
    void SetUp() override { MUPSandbox::resetBaseDirectoriesForTesting(); }
    void TearDown() override { MUPSandbox::resetBaseDirectoriesForTesting(); }

    S3Peer& peer() {
        if (!peer_) peer_ = std::make_unique<S3Peer>(homePath() + "/store");
        return *peer_;
    }

    plat::Array peerLog() {
        plat::Array log;
        offMain([&] {
            plat::URLRequest request(peer().base() + "/_log");
            plat::Error error;
            auto op = MUPHttpRequestOperationManager::init()->HTTPRequestOperationWithRequestSynchronous(
                request, nullptr, nullptr, plat::HTTPResponseSerializer::serializer(), &error);
            auto parsed = plat::Json::parse(op->responseData());
            if (parsed) log = parsed->asArray();
        });
        return log;
    }

    void failNext(int count) {
        offMain([&] {
            plat::URLRequest request(peer().base() + "/_fail?count=" + std::to_string(count));
            request.setHTTPMethod("POST");
            plat::Error error;
            MUPHttpRequestOperationManager::init()->HTTPRequestOperationWithRequestSynchronous(request, &error);
        });
    }

    std::string storedObject(const std::string& key) {
        auto bytes = plat::FileManager::readFile(peer().objectPath(key));
        return bytes ? plat::stringFromData(bytes.value()) : std::string("<missing>");
    }

    /// The resources of one multipart upload of `key`, for the peer's signatures.
    static std::string initiateResource(const std::string& key) { return "/bucket/" + key + "?uploads"; }
    static std::string partResource(const std::string& key, const std::string& uploadId, int n) {
        return "/bucket/" + key + "?partNumber=" + std::to_string(n) + "&uploadId=" + uploadId;
    }
    static std::string completeResource(const std::string& key, const std::string& uploadId) {
        return "/bucket/" + key + "?uploadId=" + uploadId;
    }

    /// Sends parts `from`..`to` of `data` and answers whether every one was accepted.
    bool sendParts(CephS3Service& service, const std::string& key, const std::string& uploadId, const plat::Data& data,
                   int from, int to, const plat::Dictionary& extra = {}) {
        bool ok = true;
        for (int n = from; n <= to; ++n) {
            auto step = peer().step("PUT", partResource(key, uploadId, n));
            step.set("dentryId", "d-1");
            step.merge(extra);
            plat::Error error;
            ok = service.mutipleUploadPartWithData(step, slice(data, static_cast<std::uint64_t>(n)), md5Of(data), n,
                                                   &error) &&
                 ok;
        }
        return ok;
    }

    std::unique_ptr<S3Peer> peer_;
};

// --- The reader of store answers and completion documents -------------------

TEST(MultipartXMLParserTest, ReadsTheInitiationAnswerWithTextSplitAcrossCallbacks) {
    // An entity reference splits the key's text into several character callbacks.
    auto parser = MultipartXMLParser::initWithData(
        plat::dataFromString("<?xml version=\"1.0\"?><InitiateMultipartUploadResult><Bucket>b1</Bucket>"
                             "<Key>photos/a&amp;b.jpg</Key><UploadId>u-1</UploadId></InitiateMultipartUploadResult>"));
    ASSERT_TRUE(parser->parse());
    ASSERT_TRUE(parser->uploadParam());
    EXPECT_EQ(parser->uploadParam()->bucket, "b1");
    EXPECT_EQ(parser->uploadParam()->key, "photos/a&b.jpg");
    EXPECT_EQ(parser->uploadParam()->uploadId, "u-1");
    EXPECT_FALSE(parser->currentElement());
}

TEST(MultipartXMLParserTest, AnswerWithoutUploadIdKeepsOnlyTheFieldsFound) {
    auto parser = MultipartXMLParser::initWithData(
        plat::dataFromString("<InitiateMultipartUploadResult><Key>k</Key></InitiateMultipartUploadResult>"));
    ASSERT_TRUE(parser->parse());
    EXPECT_EQ(parser->uploadParam()->key, "k");
    EXPECT_FALSE(parser->uploadParam()->uploadId);
    EXPECT_FALSE(parser->uploadParam()->bucket);
}

TEST(MultipartXMLParserTest, RefusesDoctypesAndExcessiveNesting) {
    auto withEntities = MultipartXMLParser::initWithData(plat::dataFromString(
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
        "<InitiateMultipartUploadResult><Key>&b;</Key></InitiateMultipartUploadResult>"));
    EXPECT_FALSE(withEntities->parse());
    EXPECT_FALSE(withEntities->uploadParam());

    std::string deep;
    for (int i = 0; i < 40; ++i) deep += "<a>";
    for (int i = 0; i < 40; ++i) deep += "</a>";
    EXPECT_FALSE(MultipartXMLParser::initWithData(plat::dataFromString(deep))->parse());
    EXPECT_FALSE(MultipartXMLParser::initWithData(plat::dataFromString("<Part><PartNumber>1</Part>"))->parse());
}

TEST(CephS3ServiceTest, AcceptsOnlyWellFormedETags) {
    const std::string hex = "0123456789abcdef0123456789ABCDEF";
    struct Case {
        std::string header;
        std::optional<std::string> accepted;
    } cases[] = {
        {"\"" + hex + "\"", hex},   {hex, hex},
        {"\"" + hex, std::nullopt}, {"\"" + hex + "</ETag><x>\"", std::nullopt},
        {"\"0123\"", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(CephS3Service::acceptedETag(c.header), c.accepted) << c.header;
    EXPECT_EQ(CephS3Service::partCount(5242880), 1u);
    EXPECT_EQ(CephS3Service::partCount(5242881), 2u);
}

// --- The on-device record ----------------------------------------------------

TEST_F(CephS3Test, RecordIsNamedByDigestAndKeepsItsFieldsAndParts) {
    const std::string md5(32, 'a');
    auto doc = XMLDocument::init();
    // Server-chosen texts with path and markup characters never reach the path.
    ASSERT_TRUE(doc->createFileWithMd5(md5, "u1/../../x", "dir/<o1>&", "d1"));
    const auto path = *doc->filePath();
    EXPECT_EQ(std::filesystem::path(path).parent_path().string(), *XMLDocument::directoryPath(md5));
    EXPECT_EQ(std::filesystem::path(path).filename().string().size(), 64u + 4u);
    for (int n = 1; n <= 3; ++n) ASSERT_TRUE(doc->writeDetourXMLdocument(std::string(32, char('0' + n)), n));
    // Answers the record cannot carry are refused, and the parts already recorded stay readable.
    for (const std::string& bad :
         {std::string(31, 'a') + "\xff", std::string(32, 'a') + "</ETag>", "\"" + std::string(32, 'a'),
          std::string("\0", 1) + std::string(31, 'a'), std::string()}) {
        EXPECT_FALSE(doc->writeDetourXMLdocument(bad, 4));
    }
    EXPECT_FALSE(doc->writeDetourXMLdocument(std::string(32, 'a'), 0));

    // A second object for the same upload reuses the record with its parts.
    auto again = XMLDocument::init();
    ASSERT_TRUE(again->createFileWithMd5(md5, "u1/../../x", "dir/<o1>&", "d1"));
    ASSERT_TRUE(plat::FileManager::writeFile(*XMLDocument::directoryPath(md5) + "/.DS_Store", std::string("x")));
    auto record = XMLDocument::existingRecord(md5);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->filePath, path);
    EXPECT_EQ(record->uploadId, "u1/../../x");
    EXPECT_EQ(record->objectName, "dir/<o1>&");
    EXPECT_EQ(record->dentryId, "d1");
    ASSERT_EQ(record->parts.size(), 3u);
    EXPECT_EQ(record->parts[0]->partNumber, "1");
    EXPECT_EQ(record->parts[2]->eTag, std::string(32, '3'));
    EXPECT_EQ(record->lastPartNumber(), 3);

    // The completion document stays well formed, with one closing element.
    const auto text = plat::FileManager::readTextFile(*again->compeleteWriteXML()).value();
    EXPECT_EQ(text.find("</CompleteMultipartUpload>"), text.rfind("</CompleteMultipartUpload>"));
    EXPECT_EQ(text.find("::::"), std::string::npos);
    EXPECT_EQ(text,
              "<?xml version=\"1.0\"?>\n<CompleteMultipartUpload>"
              "\n  <Part>\n<PartNumber>1</PartNumber>\n<ETag>" +
                  std::string(32, '1') +
                  "</ETag>\n</Part>"
                  "\n  <Part>\n<PartNumber>2</PartNumber>\n<ETag>" +
                  std::string(32, '2') +
                  "</ETag>\n</Part>"
                  "\n  <Part>\n<PartNumber>3</PartNumber>\n<ETag>" +
                  std::string(32, '3') +
                  "</ETag>\n</Part>"
                  "\n</CompleteMultipartUpload>");
}

TEST_F(CephS3Test, CompletionDocumentIsTheStoresLayoutWithEscapedTexts) {
    EXPECT_EQ(XMLDocument::completionDocument({}),
              "<?xml version=\"1.0\"?>\n<CompleteMultipartUpload>\n</CompleteMultipartUpload>");
    auto part = std::make_shared<CompleteUploadParams>();
    part->partNumber = "7";
    part->eTag = "a<b>&\"c";
    EXPECT_EQ(XMLDocument::completionDocument({part}),
              "<?xml version=\"1.0\"?>\n<CompleteMultipartUpload>\n  <Part>\n<PartNumber>7</PartNumber>\n"
              "<ETag>a&lt;b&gt;&amp;&quot;c</ETag>\n</Part>\n</CompleteMultipartUpload>");
}

TEST_F(CephS3Test, FolderWithOnlyDsStoreHasNoRecordAndBadDigestsHaveNoFolder) {
    const std::string md5(32, 'b');
    ASSERT_TRUE(plat::FileManager::writeFile(*XMLDocument::directoryPath(md5) + "/.DS_Store", std::string("x")));
    EXPECT_FALSE(XMLDocument::existingRecord(md5));
    EXPECT_FALSE(XMLDocument::directoryPath("../../etc"));
    EXPECT_FALSE(XMLDocument::init()->createFileWithMd5("nothex", "u", "o", "d"));
}

// --- Argument checks -------------------------------------------------------

TEST_F(CephS3Test, ArgumentErrorsAnswerTheParameterErrorWithoutARequest) {
    auto service = CephS3Service::init();
    const plat::Dictionary full{{"uploadUrl", "http://127.0.0.1:9/x"}, {"uploadToken", "t"}, {"uploadDate", "d"}};
    plat::Dictionary noToken = full;
    noToken.erase("uploadToken");
    auto check = [](plat::Error& error) {
        EXPECT_EQ(error.domain(), CephS3SDKErrorDomain);
        EXPECT_EQ(error.code(), 0);
        EXPECT_EQ(error.localizedDescription(), "参数错误！");
        error = plat::Error();
    };
    plat::Error error;
    EXPECT_FALSE(service->putObjectWithUploadData(full, {}, &error));
    check(error);
    EXPECT_FALSE(service->putObjectWithUploadData(noToken, plat::Data(3, 1), &error));
    check(error);
    EXPECT_FALSE(service->initialMutipleUpload(noToken, &error));
    check(error);
    EXPECT_FALSE(service->mutipleUploadPartWithData(full, plat::Data(3, 1), md5Of({}), 0, &error));
    check(error);
    EXPECT_FALSE(service->mutipleUploadPartWithData(full, plat::Data(3, 1), "", 1, &error));
    check(error);
    EXPECT_FALSE(service->compeleteMutipleUploadWithData(noToken, &error));
    check(error);
    EXPECT_FALSE(service->putObjectWithUploadData(full, {}, nullptr));
    EXPECT_EQ(service->getTokenParams(2), plat::Dictionary{});
    EXPECT_EQ(service->getTokenParams(0), plat::Dictionary{});
    EXPECT_FALSE(service->getTokenParams(7));
}

// --- Against the store -------------------------------------------------------

TEST_F(CephS3Test, FileOfExactlyFiveMebibytesGoesAsOnePut) {
    const auto data = patterned(5242880, 7);
    ASSERT_EQ(CephS3Service::partCount(data.size()), 1u);
    bool ok = false;
    plat::Error error;
    offMain([&] {
        ok = CephS3Service::init()->putObjectWithUploadData(peer().step("PUT", "/bucket/one.bin"), data, &error);
    });
    EXPECT_TRUE(ok) << error.localizedDescription();
    EXPECT_EQ(storedObject("one.bin"), plat::stringFromData(data));
    const auto log = peerLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["method"].asString(), "PUT");
    EXPECT_EQ(log[0]["size"].asInt(), 5242880);
}

TEST_F(CephS3Test, OneMoreByteGoesAsInitiateTwoPartsAndCompletion) {
    const auto data = patterned(5242881, 3);
    const std::string key = "dir/two.bin";
    bool ok = false;
    plat::Error error;
    auto service = CephS3Service::init();
    offMain([&] {
        auto param = service->initialMutipleUpload(peer().step("POST", initiateResource(key)), &error);
        if (!param) return;
        EXPECT_EQ(param->key, key);
        EXPECT_EQ(service->getTokenParams(2)->get("uploadId").asString(), *service->uploadId());
        if (!sendParts(*service, key, *service->uploadId(), data, 1, 2)) return;
        ok = service->compeleteMutipleUploadWithData(peer().step("POST", completeResource(key, *service->uploadId())),
                                                     &error);
    });
    ASSERT_TRUE(ok) << error.localizedDescription();
    EXPECT_EQ(storedObject("dir_two.bin"), plat::stringFromData(data));
    const auto log = peerLog();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[1]["size"].asInt(), 5242880);
    EXPECT_EQ(log[2]["size"].asInt(), 1);
    EXPECT_EQ(log[3]["parts"], plat::Value(plat::Array{1, 2}));
    EXPECT_EQ(log[0]["contentType"], plat::Value::null());
}

TEST_F(CephS3Test, RestartAfterPartOneSendsOnlyPartTwo) {
    const auto data = patterned(5242881, 9);
    const std::string key = "resume.bin";
    std::string uploadId;
    offMain([&] {
        auto first = CephS3Service::init();
        plat::Error error;
        ASSERT_TRUE(first->initialMutipleUpload(peer().step("POST", initiateResource(key)), &error));
        uploadId = *first->uploadId();
        ASSERT_TRUE(sendParts(*first, key, uploadId, data, 1, 1));
    });
    // The process stops here; a new one finds the record of the file.
    auto record = XMLDocument::existingRecord(md5Of(data));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->uploadId, uploadId);
    EXPECT_EQ(record->objectName, key);
    EXPECT_EQ(record->dentryId, "d-1");
    ASSERT_EQ(record->lastPartNumber(), 1);

    bool ok = false;
    plat::Error error;
    auto second = CephS3Service::init();
    offMain([&] {
        const plat::Dictionary resumed{{"uploadId", record->uploadId}, {"objectName", record->objectName}};
        if (!sendParts(*second, key, record->uploadId, data, record->lastPartNumber() + 1, 2, resumed)) return;
        auto step = peer().step("POST", completeResource(key, record->uploadId));
        step.merge({{"dentryId", record->dentryId}, {"md5", md5Of(data)}});
        step.merge(resumed);
        ok = second->compeleteMutipleUploadWithData(step, &error);
    });
    ASSERT_TRUE(ok) << error.localizedDescription();
    EXPECT_EQ(second->document()->filePath(), record->filePath);
    EXPECT_EQ(storedObject(key), plat::stringFromData(data));
    int partsSent[3] = {0, 0, 0};
    for (const auto& entry : peerLog()) {
        const auto& n = entry["query"]["partNumber"];
        if (n.isString()) ++partsSent[std::stoi(n.asString())];
    }
    EXPECT_EQ(partsSent[1], 1);
    EXPECT_EQ(partsSent[2], 1);
}

TEST_F(CephS3Test, TwoUploadsAtOnceKeepTheirOwnPartLists) {
    const auto a = patterned(5242881 + 100, 1);
    const auto b = patterned(5242881 + 200, 2);
    auto run = [&](const plat::Data& data, const std::string& key, bool& ok) {
        auto service = CephS3Service::init();
        plat::Error error;
        if (!service->initialMutipleUpload(peer().step("POST", initiateResource(key)), &error)) return;
        const auto id = *service->uploadId();
        if (!sendParts(*service, key, id, data, 1, 2)) return;
        ok = service->compeleteMutipleUploadWithData(peer().step("POST", completeResource(key, id)), &error);
    };
    bool okA = false;
    bool okB = false;
    peer();
    offMain([&] {
        std::thread other([&] { run(b, "b.bin", okB); });
        run(a, "a.bin", okA);
        other.join();
    });
    EXPECT_TRUE(okA);
    EXPECT_TRUE(okB);
    EXPECT_EQ(storedObject("a.bin"), plat::stringFromData(a));
    EXPECT_EQ(storedObject("b.bin"), plat::stringFromData(b));
    EXPECT_NE(XMLDocument::existingRecord(md5Of(a))->uploadId, XMLDocument::existingRecord(md5Of(b))->uploadId);
}

TEST_F(CephS3Test, FailedAttemptsAreRetriedFourTimesInAll) {
    const auto data = patterned(1000, 5);
    failNext(3);
    bool ok = false;
    plat::Error error;
    offMain([&] {
        ok = CephS3Service::init()->putObjectWithUploadData(peer().step("PUT", "/bucket/r.bin"), data, &error);
    });
    EXPECT_TRUE(ok) << error.localizedDescription();
    EXPECT_EQ(peerLog().size(), 4u);

    failNext(4);
    offMain([&] {
        ok = CephS3Service::init()->putObjectWithUploadData(peer().step("PUT", "/bucket/s.bin"), data, &error);
    });
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.domain().empty());
    EXPECT_EQ(peerLog().size(), 8u);
}

TEST_F(CephS3Test, AWrongSignatureIsRefusedByTheStore) {
    auto step = peer().step("PUT", "/bucket/x.bin");
    step.set("uploadToken", S3Peer::token("PUT", "", "/bucket/other.bin"));
    bool ok = true;
    plat::Error error;
    offMain([&] { ok = CephS3Service::init()->putObjectWithUploadData(step, patterned(10, 1), &error); });
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.domain().empty());
    EXPECT_EQ(peerLog().back()["status"].asInt(), 403);
}

}  // namespace
