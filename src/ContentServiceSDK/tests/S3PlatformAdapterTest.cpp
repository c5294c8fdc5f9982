#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "CSObjectSDK/CephS3Service.h"
#include "CSObjectSDK/XMLDocument.h"
#include "CSObjectSDK/tests/PeerProcess.h"
#include "CSObjectSDK/tests/S3Peer.h"
#include "ContentServiceSDK/CSDetourUpload.h"
#include "ContentServiceSDK/CSEnvironment.h"
#include "ContentServiceSDK/CSErrorCode.h"
#include "ContentServiceSDK/CSLog.h"
#include "ContentServiceSDK/S3PlatformAdapter.h"
#include "MUPFoundationNetworking/MUPHttpRequestOperationManager.h"
#include "MUPFoundationUtils/MUPSandbox.h"
#include "plat/Digest.h"
#include "plat/FileManager.h"
#include "plat/HTTPResponseSerializer.h"
#include "plat/Json.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"

namespace {

constexpr std::uint64_t kPart = CephS3Service::kPartSize;

// Runs a blocking call on a worker while the main loop keeps turning.
void offMain(const std::function<void()>& work) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    const bool finished = plat::test::runUntil([&] { return done.load(); }, 600);
    worker.join();
    ASSERT_TRUE(finished);
}

plat::Data patterned(std::size_t size, std::uint8_t seed) {
    plat::Data data(size);
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>((i * 131 + seed) ^ (i >> 13));
    return data;
}

std::string md5Of(const plat::Data& data) { return plat::Digest::hexString(plat::DigestAlgorithm::MD5, data); }

class S3PlatformAdapterTest : public plat::test::TestHomeFixture {
protected:
    void SetUp() override {
        MUPSandbox::resetBaseDirectoriesForTesting();
        CSEnvironment::setFetchesHostsOnCreation(false);
        CSEnvironment::resetForTesting();
        CSEnvironmentTable table;
        table.environments[2] = {content_.base() + "/", content_.base() + "/"};
        CSEnvironment::setEnvironmentTable(table);
        CSEnvironment::shareInstance()->setUploadHosts(
            plat::Value(plat::Dictionary{{"upload", plat::Array{content_.base()}}}));
        CSLog::resetForTesting();
    }
    void TearDown() override {
        CSLog::resetForTesting();
        CSEnvironment::resetForTesting();
        MUPSandbox::resetBaseDirectoriesForTesting();
    }

    static std::shared_ptr<CSDentry> target(const std::string& name) {
        auto entry = std::make_shared<CSDentry>();
        entry->path = "/docs/" + name;
        entry->name = name;
        entry->scope = 1;
        return entry;
    }

    std::shared_ptr<CSDentry> upload(const plat::Data& content, const std::string& name, plat::Error* error) {
        std::shared_ptr<CSDentry> result;
        offMain([&] {
            result = S3PlatformAdapter::init()->detourUploadWithLocalFileData(content, *target(name), {}, "sess-1",
                                                                              error);
        });
        return result;
    }

    plat::Array logOf(const std::string& base) {
        plat::Array log;
        offMain([&] {
            plat::URLRequest request(base + "/_log");
            plat::Error error;
            auto op = MUPHttpRequestOperationManager::init()->HTTPRequestOperationWithRequestSynchronous(
                request, nullptr, nullptr, plat::HTTPResponseSerializer::serializer(), &error);
            if (auto parsed = plat::Json::parse(op->responseData())) log = parsed->asArray();
        });
        return log;
    }
    void control(const std::string& url) {
        offMain([&] {
            plat::URLRequest request(url);
            request.setHTTPMethod("POST");
            plat::Error error;
            MUPHttpRequestOperationManager::init()->HTTPRequestOperationWithRequestSynchronous(request, &error);
        });
    }
    /// Part numbers the store accepted, in order.
    std::vector<std::string> storedParts() {
        std::vector<std::string> parts;
        for (const auto& e : logOf(s3_.base())) {
            if (e["method"].asString() == "PUT" && e["status"].asInt() == 200 && !e["query"]["partNumber"].isNil()) {
                parts.push_back(e["query"]["partNumber"].asString());
            }
        }
        return parts;
    }
    std::vector<std::string> serviceKinds() {
        std::vector<std::string> kinds;
        for (const auto& e : logOf(content_.base())) kinds.push_back(e["kind"].asString());
        return kinds;
    }
    std::string stored(const plat::Data& content, const std::string& name) {
        auto bytes = plat::FileManager::readFile(s3_.objectPath("up_" + md5Of(content) + "_" + name));
        return bytes ? md5Of(bytes.value()) : std::string("missing");
    }

    S3Peer s3_{homePath() + "/store"};
    PeerProcess content_{"object_peer.py", {S3Peer::kAccess, S3Peer::kSecret, s3_.base()}};
};

TEST_F(S3PlatformAdapterTest, SizeDecidesBetweenOnePutAndParts) {
    struct Case {
        std::uint64_t size;
        std::vector<std::string> kinds;
        std::vector<std::string> parts;
    } cases[] = {{kPart, {"start", "valid"}, {}},
                 {kPart + 1, {"start", "part", "part", "complete", "valid"}, {"1", "2"}}};
    std::uint8_t seed = 1;
    for (const auto& c : cases) {
        const auto content = patterned(c.size, seed++);
        const std::string name = "f" + std::to_string(c.size) + ".bin";
        const auto before = serviceKinds().size();
        const auto partsBefore = storedParts().size();
        plat::Error error;
        auto entry = upload(content, name, &error);
        ASSERT_TRUE(entry) << error.localizedDescription();
        EXPECT_EQ(entry->path, "/docs/" + name);
        EXPECT_EQ(stored(content, name), md5Of(content)) << c.size;
        auto kinds = serviceKinds();
        EXPECT_EQ(std::vector<std::string>(kinds.begin() + static_cast<long>(before), kinds.end()), c.kinds);
        auto parts = storedParts();
        EXPECT_EQ(std::vector<std::string>(parts.begin() + static_cast<long>(partsBefore), parts.end()), c.parts);
        const auto start = logOf(content_.base())[before];
        EXPECT_EQ(start["fields"]["size"].asString(), std::to_string(c.size));
        EXPECT_EQ(start["fields"]["md5"].asString(), md5Of(content));
        EXPECT_EQ(start["fields"]["chunkType"].isNil(), c.size <= kPart);
        EXPECT_EQ(start["fields"]["direct"].isNil(), c.size <= kPart);
        EXPECT_EQ(start["query"]["session"].asString(), "sess-1");
        EXPECT_EQ(start["query"]["direct"].asString(), "1");
        // A finished upload leaves no record behind.
        EXPECT_FALSE(XMLDocument::existingRecord(md5Of(content)));
    }
}

TEST_F(S3PlatformAdapterTest, InterruptedUploadResumesWithOnlyTheMissingPart) {
    const auto content = patterned(kPart + 1, 7);
    control(content_.base() + "/_part?chunk=2&mode=refuse");
    plat::Error error;
    EXPECT_FALSE(upload(content, "r.bin", &error));
    EXPECT_FALSE(error.domain().empty());
    EXPECT_EQ(storedParts(), std::vector<std::string>{"1"});
    auto record = XMLDocument::existingRecord(md5Of(content));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->lastPartNumber(), 1);
    // The record's name is a digest, never the store's object name.
    EXPECT_EQ(record->filePath.find("up/"), std::string::npos);

    auto entry = upload(content, "r.bin", &error);
    ASSERT_TRUE(entry) << error.localizedDescription();
    EXPECT_EQ(storedParts(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(stored(content, "r.bin"), md5Of(content));
    const auto kinds = serviceKinds();
    EXPECT_EQ(kinds, (std::vector<std::string>{"start", "part", "refused", "part", "complete", "valid"}));
    EXPECT_EQ(entry->dentryId, "d-1");
}

TEST_F(S3PlatformAdapterTest, PartRefusedByTheStoreFailsTheUpload) {
    const auto content = patterned(kPart + 1, 9);
    control(content_.base() + "/_part?chunk=2&mode=badsign");
    plat::Error error;
    EXPECT_FALSE(upload(content, "b.bin", &error));
    EXPECT_FALSE(error.domain().empty());
    std::size_t refused = 0;
    for (const auto& e : logOf(s3_.base())) refused += e["status"].asInt() == 403 ? 1 : 0;
    EXPECT_EQ(refused, static_cast<std::size_t>(CephS3Service::kMaxAttempts));
    const auto kinds = serviceKinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "complete"), 0);
    EXPECT_EQ(stored(content, "b.bin"), "missing");
}

TEST_F(S3PlatformAdapterTest, TwoUploadsAtOnceKeepTheirOwnParts) {
    const auto first = patterned(kPart + 100, 21);
    const auto second = patterned(kPart + 200, 22);
    std::shared_ptr<CSDentry> a;
    std::shared_ptr<CSDentry> b;
    offMain([&] {
        std::thread other([&] {
            b = S3PlatformAdapter::init()->detourUploadWithLocalFileData(second, *target("two.bin"), {}, "s", nullptr);
        });
        a = S3PlatformAdapter::init()->detourUploadWithLocalFileData(first, *target("one.bin"), {}, "s", nullptr);
        other.join();
    });
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_EQ(stored(first, "one.bin"), md5Of(first));
    EXPECT_EQ(stored(second, "two.bin"), md5Of(second));
}

TEST_F(S3PlatformAdapterTest, MissingArgumentsGiveTheParameterErrorAndSendNothing) {
    struct Case {
        plat::Data content;
        std::function<void(CSDentry&)> change;
        std::string session;
    } cases[] = {{{}, [](CSDentry&) {}, "s"},
                 {patterned(10, 1), [](CSDentry&) {}, ""},
                 {patterned(10, 1), [](CSDentry& e) { e.name.clear(); }, "s"},
                 {patterned(10, 1), [](CSDentry& e) { e.path.clear(); }, "s"}};
    for (const auto& c : cases) {
        auto entry = target("x");
        c.change(*entry);
        plat::Error error;
        EXPECT_FALSE(S3PlatformAdapter::init()->detourUploadWithLocalFileData(c.content, *entry, {}, c.session,
                                                                              &error));
        EXPECT_EQ(error.domain(), CSErrorDomain);
        EXPECT_EQ(error.code(), 0);
    }
    EXPECT_TRUE(serviceKinds().empty());
}

TEST_F(S3PlatformAdapterTest, DetourChoosesTheAdapterByTheServicePlatform) {
    const auto content = patterned(1000, 5);
    const std::string file = homePath() + "/d.bin";
    ASSERT_TRUE(plat::FileManager::writeFile(file, content));
    const plat::Error untouched = plat::Error::make("untouched", 7, "");
    struct Case {
        std::string localPath;
        std::string service;
        int direct;
        bool uploads;
        std::string errorDomain;  // of the error afterwards
    } cases[] = {{file, "docs", 1, true, "untouched"},
                 {file, "ali-docs", 1, false, "untouched"},
                 {homePath() + "/missing.bin", "docs", 1, false, "untouched"},
                 {file, "docs", 0, false, CSErrorDomain},
                 {file, "", 1, false, CSErrorDomain}};
    for (const auto& c : cases) {
        const auto storeRequests = logOf(s3_.base()).size();
        plat::Error error = untouched;
        std::shared_ptr<CSDentry> entry;
        offMain([&] {
            entry = CSDetourUpload::detourUpload(*target("d.bin"), c.localPath, {}, "sess-1", c.service, false,
                                                 c.direct, &error);
        });
        EXPECT_EQ(entry != nullptr, c.uploads) << c.service << " " << c.direct;
        EXPECT_EQ(error.domain(), c.errorDomain) << c.service << " " << c.direct;
        EXPECT_EQ(logOf(s3_.base()).size() > storeRequests, c.uploads) << c.service;
    }
    EXPECT_EQ(stored(content, "d.bin"), md5Of(content));
}

TEST(S3PlatformAdapterFields, DescribeTheUpload) {
    CSDentry entry;
    entry.parentId = "p-1";
    entry.name = "n.bin";
    entry.scope = 2;
    const plat::Data content = plat::dataFromString("abc");
    const auto fields = S3PlatformAdapter::sourceFields(
        entry, plat::Dictionary{{"infoJson", plat::Dictionary{{"k", "v"}}}, {"metaJson", plat::Dictionary{}},
                                {"expireDays", 3}},
        content);
    EXPECT_EQ(fields.get("parentId"), plat::Value("p-1"));
    EXPECT_FALSE(fields.contains("path"));
    EXPECT_EQ(fields.get("infoJson"), plat::Value(plat::Dictionary{{"k", "v"}}));
    EXPECT_FALSE(fields.contains("metaJson"));
    EXPECT_EQ(fields.get("expireDays"), plat::Value(3));
    EXPECT_EQ(fields.get("size"), plat::Value(3));
    EXPECT_EQ(fields.get("md5"), plat::Value("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_FALSE(fields.contains("chunkType"));
}

} // namespace
