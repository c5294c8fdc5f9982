#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "CSObjectSDK/XMLDocument.h"
#include "ContentServiceSDK/CSDetourUpload.h"
#include "ContentServiceSDK/CSErrorCode.h"
#include "ContentServiceSDK/S3PlatformAdapter.h"
#include "TDWDataLayer/TDWErrorConstants.h"
#include "DetourPeerFixture.h"

namespace {

using namespace detour_test;

class S3PlatformAdapterTest : public DetourPeerFixture {
protected:
    std::shared_ptr<CSDentry> upload(const plat::Data& content, const std::string& name, plat::Error* error,
                                     const std::string& session = "sess-1") {
        std::shared_ptr<CSDentry> result;
        offMain([&] {
            result = S3PlatformAdapter::init()->detourUploadWithLocalFileData(content, *target(name), nullptr, session,
                                                                              error, "svc");
        });
        return result;
    }
    static std::string keyFor(const plat::Data& content, const std::string& name, const std::string& session) {
        return S3PlatformAdapter::recordKey(session, "svc",
                                            S3PlatformAdapter::sourceFields(*target(name), nullptr, content));
    }
    /// The sessions of the completion token requests, in order.
    std::vector<std::string> completionSessions() {
        std::vector<std::string> sessions;
        for (const auto& e : logOf(content_.base())) {
            if (e["kind"].asString() == "complete") sessions.push_back(e["query"]["session"].asString());
        }
        return sessions;
    }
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
        EXPECT_FALSE(XMLDocument::existingRecord(keyFor(content, name, "sess-1")));
    }
}

TEST_F(S3PlatformAdapterTest, InterruptedUploadResumesWithOnlyTheMissingPart) {
    const auto content = patterned(kPart + 1, 7);
    control(content_.base() + "/_part?chunk=2&mode=refuse");
    plat::Error error;
    EXPECT_FALSE(upload(content, "r.bin", &error));
    EXPECT_FALSE(error.domain().empty());
    EXPECT_EQ(storedParts(), std::vector<std::string>{"1"});
    auto record = XMLDocument::existingRecord(keyFor(content, "r.bin", "sess-1"));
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

TEST_F(S3PlatformAdapterTest, SameContentToAnotherPlaceByAnotherUserStartsItsOwnUpload) {
    const auto content = patterned(6 * 1024 * 1024, 31);
    control(content_.base() + "/_part?chunk=2&mode=refuse");
    plat::Error error;
    EXPECT_FALSE(upload(content, "a.bin", &error, "sess-a"));
    EXPECT_EQ(storedParts(), std::vector<std::string>{"1"});

    // Another user, another destination: its own upload from the start, not
    // the first one's record.
    const auto before = serviceKinds().size();
    auto second = upload(content, "b.bin", &error, "sess-b");
    ASSERT_TRUE(second) << error.localizedDescription();
    EXPECT_EQ(serviceKindsSince(before), (std::vector<std::string>{"start", "part", "part", "complete", "valid"}));
    EXPECT_EQ(second->path, "/docs/b.bin");

    // The first user's upload still resumes after its part 1.
    const auto resumedFrom = serviceKinds().size();
    auto first = upload(content, "a.bin", &error, "sess-a");
    ASSERT_TRUE(first) << error.localizedDescription();
    EXPECT_EQ(serviceKindsSince(resumedFrom), (std::vector<std::string>{"part", "complete", "valid"}));
    EXPECT_FALSE(first->dentryId.empty());

    EXPECT_EQ(stored(content, "a.bin"), md5Of(content));
    EXPECT_EQ(stored(content, "b.bin"), md5Of(content));
    EXPECT_EQ(completionSessions(), (std::vector<std::string>{"sess-b", "sess-a"}));
    EXPECT_FALSE(XMLDocument::existingRecord(keyFor(content, "a.bin", "sess-a")));
    EXPECT_FALSE(XMLDocument::existingRecord(keyFor(content, "b.bin", "sess-b")));
}

TEST_F(S3PlatformAdapterTest, RecordsTheStoreCannotContinueAreDroppedAndTheUploadStartsAfresh) {
    struct Case {
        std::string name;
        std::string uploadId;  // what the stale record claims
        std::vector<std::string> kinds;
    } cases[] = {{"gone.bin", "no-such-upload", {"part", "start", "part", "part", "complete", "valid"}},
                 {"empty.bin", "", {"start", "part", "part", "complete", "valid"}}};
    std::uint8_t seed = 40;
    for (const auto& c : cases) {
        const auto content = patterned(kPart + 10, seed++);
        const std::string key = keyFor(content, c.name, "sess-1");
        auto stale = XMLDocument::init();
        ASSERT_TRUE(stale->createFileWithMd5(key, c.uploadId, "up/" + md5Of(content) + "/" + c.name, "d-old"));
        ASSERT_TRUE(stale->writeDetourXMLdocument(std::string(32, 'e'), 1));

        const auto before = serviceKinds().size();
        plat::Error error;
        auto entry = upload(content, c.name, &error);
        ASSERT_TRUE(entry) << c.name << ": " << error.localizedDescription();
        EXPECT_EQ(serviceKindsSince(before), c.kinds) << c.name;
        EXPECT_EQ(stored(content, c.name), md5Of(content)) << c.name;
        EXPECT_NE(entry->dentryId, "d-old");
        EXPECT_FALSE(XMLDocument::existingRecord(key)) << c.name;
    }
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
            b = S3PlatformAdapter::init()->detourUploadWithLocalFileData(second, *target("two.bin"), nullptr, "s",
                                                                         nullptr);
        });
        a = S3PlatformAdapter::init()->detourUploadWithLocalFileData(first, *target("one.bin"), nullptr, "s", nullptr);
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
        EXPECT_FALSE(
            S3PlatformAdapter::init()->detourUploadWithLocalFileData(c.content, *entry, nullptr, c.session, &error));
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
    using Kinds = std::vector<std::string>;
    struct Case {
        std::string localPath;
        std::string service;
        int direct;
        bool https;
        bool entry;
        bool storeUsed;
        std::string errorDomain;  // of the error afterwards
        Kinds asked;              // of the content service
    } cases[] = {
        {file, "docs", 1, false, true, true, "untouched", {"service", "start", "valid"}},
        // The description is read once per service name: the second upload finds it in the cache.
        {file, "docs", 1, false, true, true, "untouched", {"start", "valid"}},
        {file, "ali-docs", 1, false, false, false, "untouched", {"service"}},
        {file, "none-docs", 1, false, false, false, TDWErrorURLDomain, {"service"}},
        // A failed read is not kept: the next upload asks again.
        {file, "none-docs", 1, false, false, false, TDWErrorURLDomain, {"service"}},
        {homePath() + "/missing.bin", "docs", 1, false, false, false, "untouched", {}},
        {homePath() + "/missing.bin", "docs", 0, true, false, false, "untouched", {}},
        {file, "docs", 0, false, true, false, "untouched", {"upload"}},
        {file, "ignored", 0, true, true, false, "untouched", {"upload"}},
        {file, "", 1, false, false, false, CSErrorDomain, {}},
        {file, "docs", 2, false, false, false, CSErrorDomain, {}},
        {file, "docs", -1, true, false, false, CSErrorDomain, {}},
    };
    for (const auto& c : cases) {
        const std::string label = c.localPath + " " + c.service + " " + std::to_string(c.direct);
        const auto storeRequests = logOf(s3_.base()).size();
        const auto asked = serviceKinds().size();
        plat::Error error = untouched;
        std::shared_ptr<CSDentry> entry;
        offMain([&] {
            entry = c.https ? CSDetourUpload::detourUploadByHttps(*target("d.bin"), c.localPath, nullptr, "sess-1", {},
                                                                  c.service, c.direct, &error)
                            : CSDetourUpload::detourUpload(*target("d.bin"), c.localPath, nullptr, "sess-1", {},
                                                           c.service, false, c.direct, &error);
        });
        EXPECT_EQ(entry != nullptr, c.entry) << label;
        EXPECT_EQ(error.domain(), c.errorDomain) << label;
        EXPECT_EQ(logOf(s3_.base()).size() > storeRequests, c.storeUsed) << label;
        EXPECT_EQ(serviceKindsSince(asked), c.asked) << label;
    }
    EXPECT_EQ(stored(content, "d.bin"), md5Of(content));
    // The description was asked by name from upload host 0, without session.
    for (const auto& e : logOf(content_.base())) {
        if (e["kind"].asString() != "service") continue;
        EXPECT_TRUE(e["query"]["serviceName"].asString() == "docs" ||
                    e["query"]["serviceName"].asString() == "ali-docs" ||
                    e["query"]["serviceName"].asString() == "none-docs");
        EXPECT_TRUE(e["query"]["session"].isNil());
    }
}

TEST(S3PlatformAdapterFields, DescribeTheUpload) {
    CSDentry entry;
    entry.parentId = "p-1";
    entry.name = "n.bin";
    entry.scope = 2;
    const plat::Data content = plat::dataFromString("abc");
    auto extend = std::make_shared<CSExtendUploadData>();
    extend->infoJson = plat::Dictionary{{"k", "v"}};
    extend->expireDays = 3;
    const auto fields = S3PlatformAdapter::sourceFields(entry, extend, content);
    EXPECT_EQ(fields.get("parentId"), plat::Value("p-1"));
    EXPECT_FALSE(fields.contains("path"));
    EXPECT_EQ(fields.get("infoJson"), plat::Value(plat::Dictionary{{"k", "v"}}));
    EXPECT_FALSE(fields.contains("metaJson"));
    EXPECT_EQ(fields.get("expireDays"), plat::Value(3));
    EXPECT_EQ(fields.get("size"), plat::Value(3));
    EXPECT_EQ(fields.get("md5"), plat::Value("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_FALSE(fields.contains("chunkType"));
}

}  // namespace
