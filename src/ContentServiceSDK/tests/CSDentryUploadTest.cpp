#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ContentServiceSDK/CSDentryUpload.h"
#include "ContentServiceSDK/CSErrorCode.h"
#include "ContentServiceSDK/tests/CSUploadPeer.h"
#include "TDWDataLayer/NSError+TDWHelper.h"
#include "plat/Digest.h"
#include "plat/Hex.h"
#include "plat/Json.h"
#include "support/TestHome.h"

namespace {

using plat::Value;

plat::Data patterned(std::size_t size) {
    plat::Data data(size);
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>((i * 7 + i / 4096) & 0xFF);
    return data;
}

std::string md5Of(const plat::Data& data) {
    return plat::hexEncode(plat::Digest::compute(plat::DigestAlgorithm::MD5, data));
}

class DentryUploadTest : public ::testing::Test {
protected:
    CSDentry newEntry(const std::string& name = "report.bin") {
        CSDentry entry;
        entry.parentId = "folder-1";
        entry.name = name;
        entry.inode = std::make_shared<CSInode>();
        entry.inode->mime = "application/octet-stream";
        return entry;
    }
    std::string writeFile(const std::string& name, const plat::Data& data) {
        const std::string path = home_.path() + "/" + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        return path;
    }
    /// Sends `data` from a file in `chunks` chunks through the resumable path.
    std::shared_ptr<CSDentry> chunked(const std::string& path, std::uint64_t size, std::uint32_t chunks,
                                      plat::Error* error) {
        CSDentry entry = newEntry();
        entry.inode->size = size;
        auto extend = std::make_shared<CSExtendUploadData>();
        extend->chunks = chunks;
        return CSDentryUpload::retryUpload(entry, path, extend, "s1", nullptr, error);
    }

    plat::test::TestHome home_;
    CSUploadPeer peer_{home_.path() + "/peer"};
    CSUploadPeerEnvironment environment_{peer_.base()};
};

TEST_F(DentryUploadTest, FormFieldsFollowThePlaceOfTheEntry) {
    auto extend = std::make_shared<CSExtendUploadData>();
    extend->chunks = 4;
    extend->expireDays = 7;
    extend->infoJson = plat::Dictionary{{"k", "v"}};

    CSDentry byId;
    byId.dentryId = "d9";
    auto fields = CSDentryUpload::uploadParamWithData(byId, 3, std::nullopt, "s", extend, nullptr);
    ASSERT_TRUE(fields);
    EXPECT_EQ((*fields)["dentryId"].asString(), "d9");
    EXPECT_FALSE(fields->contains("name"));
    EXPECT_EQ((*fields)["chunks"].asInt(), 4);
    EXPECT_EQ((*fields)["expireDays"].asInt(), 7);
    EXPECT_FALSE(fields->contains("chunk"));
    EXPECT_EQ((*fields)["infoJson"].asString(), "{\"k\":\"v\"}");

    CSDentry placed = newEntry();
    placed.inode->mime = "";
    placed.scope = 1;
    fields = CSDentryUpload::uploadParamWithData(placed, 0, 10, "s", nullptr, nullptr);
    ASSERT_TRUE(fields);
    EXPECT_EQ((*fields)["parentId"].asString(), "folder-1");
    EXPECT_EQ((*fields)["name"].asString(), "report.bin");
    EXPECT_EQ((*fields)["scope"].asInt(), 1);
    EXPECT_TRUE((*fields)["mime"].isString());
    EXPECT_EQ((*fields)["mime"].asString(), "");
    EXPECT_FALSE(fields->contains("size"));

    struct Refusal {
        const char* why;
        std::function<void(CSDentry&)> change;
        std::uint64_t length;
        const char* session;
    };
    const Refusal refusals[] = {
        {"no name", [](CSDentry& e) { e.name.clear(); }, 3, "s"},
        {"scope 2", [](CSDentry& e) { e.scope = 2; }, 3, "s"},
        {"no session", [](CSDentry&) {}, 3, ""},
        {"no content", [](CSDentry&) {}, 0, "s"},
        {"no place", [](CSDentry& e) { e.parentId.clear(); }, 3, "s"},
    };
    for (const auto& refusal : refusals) {
        CSDentry entry = newEntry();
        refusal.change(entry);
        plat::Error error;
        EXPECT_FALSE(
            CSDentryUpload::uploadParamWithData(entry, refusal.length, std::nullopt, refusal.session, nullptr, &error))
            << refusal.why;
        EXPECT_EQ(error.domain(), CSErrorDomain) << refusal.why;
        EXPECT_EQ(error.localizedDescription(), CSParameterErrorDescription) << refusal.why;
    }
    EXPECT_TRUE(peer_.log().empty());
}

TEST_F(DentryUploadTest, SingleRequestStoresTheContent) {
    const plat::Data data = patterned(300000);
    plat::Error error;
    auto created = CSDentryUpload::uploadWithData(newEntry(), data, nullptr, "s1", nullptr, &error);
    ASSERT_TRUE(created) << error.localizedDescription();
    EXPECT_TRUE(created->uploadSuccess);
    ASSERT_TRUE(created->inode);
    EXPECT_EQ(created->inode->md5, md5Of(data));
    EXPECT_EQ(created->inode->size, data.size());

    auto fromFile = CSDentryUpload::upload(newEntry("b.bin"), writeFile("b.bin", data), nullptr, "s1", nullptr, &error);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->inode->md5, md5Of(data));

    const auto uploads = peer_.uploads();
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0]["query"]["session"].asString(), "s1");
    EXPECT_EQ(uploads[0]["file"]["filename"].asString(), "report.bin");
    EXPECT_EQ(uploads[0]["file"]["type"].asString(), "application/octet-stream");
    EXPECT_FALSE(uploads[0]["fields"].asDictionary().contains("chunks"));
}

TEST_F(DentryUploadTest, QuickUploadSendsNoContent) {
    const plat::Data data = patterned(5000);
    const std::string path = writeFile("held.bin", data);
    peer_.control("{\"hold\":\"" + md5Of(data) + "\"}");
    plat::Error error;
    auto created = CSDentryUpload::quickUpload(newEntry(), path, "s1", 3, &error);
    ASSERT_TRUE(created) << error.localizedDescription();
    EXPECT_EQ(created->inode->md5, md5Of(data));
    EXPECT_TRUE(peer_.uploads().empty());
    const auto log = peer_.log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["body"]["md5"].asString(), md5Of(data));
    EXPECT_EQ(log[0]["body"]["expire_days"].asInt(), 3);
    EXPECT_EQ(log[0]["body"]["parent_id"].asString(), "folder-1");

    // Unknown content comes back as the service's error.
    EXPECT_FALSE(CSDentryUpload::quickUploadWithData(newEntry(), patterned(10), "s1", 0, &error));
    EXPECT_EQ(tdw_errorCode(error), "CS/INODE_NOT_FOUND");
    // Arguments are checked before anything is sent.
    CSDentry noName = newEntry("");
    EXPECT_FALSE(CSDentryUpload::quickUploadByMd5(noName, md5Of(data), "s1", 0, &error));
    EXPECT_EQ(error.localizedDescription(), CSParameterErrorDescription);
    EXPECT_EQ(peer_.log().size(), 2u);
}

TEST_F(DentryUploadTest, ChunksOfAFileAreReassembled) {
    const plat::Data data = patterned(3 * 1048576 + 524288);
    const std::string path = writeFile("big.bin", data);
    plat::Error error;
    auto created = chunked(path, data.size(), 3, &error);
    ASSERT_TRUE(created) << error.localizedDescription();
    EXPECT_EQ(created->inode->md5, md5Of(data));
    EXPECT_EQ(created->inode->size, data.size());
    const auto uploads = peer_.uploads();
    ASSERT_EQ(uploads.size(), 3u);
    const std::uint64_t e = data.size() / 3;
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& fields = uploads[i]["fields"];
        EXPECT_EQ(fields["chunk"].asString(), std::to_string(i));
        EXPECT_EQ(fields["chunks"].asString(), "3");
        EXPECT_EQ(fields["pos"].asString(), std::to_string(i * e));
        const std::uint64_t size = i == 2 ? e + data.size() % 3 : e;
        EXPECT_EQ(fields["chunkSize"].asString(), std::to_string(size));
        EXPECT_EQ(uploads[i]["bytes"].asInt(), static_cast<std::int64_t>(size));
        EXPECT_EQ(fields["size"].asString(), std::to_string(data.size()));
    }
}

TEST_F(DentryUploadTest, InMemoryChunksSplitTheRemainderIntoTheLast) {
    const plat::Data data = patterned(10);
    CSDentry entry = newEntry();
    entry.inode->size = 10;
    auto extend = std::make_shared<CSExtendUploadData>();
    extend->chunks = 3;
    plat::Error error;
    auto created = CSDentryUpload::retryUploadWithData(entry, data, extend, "s1", 0, nullptr, &error);
    ASSERT_TRUE(created) << error.localizedDescription();
    EXPECT_EQ(created->inode->md5, md5Of(data));
    const auto uploads = peer_.uploads();
    ASSERT_EQ(uploads.size(), 3u);
    const char* positions[] = {"0", "3", "6"};
    const std::int64_t sizes[] = {3, 3, 4};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(uploads[i]["fields"]["pos"].asString(), positions[i]);
        EXPECT_EQ(uploads[i]["bytes"].asInt(), sizes[i]);
    }
}

TEST_F(DentryUploadTest, DroppedConnectionResumesAfterTheHeldChunks) {
    const plat::Data data = patterned(3 * 1048576 + 524288);
    const std::string path = writeFile("big.bin", data);
    // The peer keeps chunks 0 and 1, then drops every attempt at chunk 2 (the
    // transport may resend once on a dropped connection; the attempts still end).
    peer_.control("{\"drop_chunks\":1000,\"drop_from\":2}");
    plat::Error error;
    EXPECT_FALSE(chunked(path, data.size(), 3, &error));
    EXPECT_FALSE(error.domain().empty());
    auto uploads = peer_.uploads();
    ASSERT_GE(uploads.size(), 5u);  // chunks 0, 1 and at least three attempts at chunk 2
    for (std::size_t i = 2; i < uploads.size(); ++i) EXPECT_EQ(uploads[i]["fields"]["chunk"].asString(), "2");
    const std::size_t firstRun = peer_.log().size();

    peer_.control("{\"drop_chunks\":0}");
    auto created = chunked(path, data.size(), 3, &error);
    ASSERT_TRUE(created) << error.localizedDescription();
    EXPECT_EQ(created->inode->md5, md5Of(data));
    const auto log = peer_.log();
    ASSERT_EQ(log.size(), firstRun + 2);  // the status query, then chunk 2 alone
    EXPECT_EQ(log[firstRun]["op"].asString(), "status");
    EXPECT_EQ(log[firstRun]["query"]["chunks"].asString(), "3");
    EXPECT_EQ(log[firstRun + 1]["fields"]["chunk"].asString(), "2");
}

TEST_F(DentryUploadTest, ARefusedChunkFailsTheUpload) {
    const plat::Data data = patterned(3 * 1048576);
    const std::string path = writeFile("big.bin", data);
    peer_.control("{\"refuse_chunk\":1}");
    plat::Error error;
    EXPECT_FALSE(chunked(path, data.size(), 3, &error));
    EXPECT_EQ(tdw_errorCode(error), "CS/INTERNAL_ERROR");
    const auto uploads = peer_.uploads();
    ASSERT_EQ(uploads.size(), 4u);  // chunk 0, three attempts at chunk 1, never chunk 2
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(uploads[i]["fields"]["chunk"].asString(), "1");
}

TEST_F(DentryUploadTest, StatusQueryRefusalStopsBeforeAnyChunk) {
    const plat::Data data = patterned(2 * 1048576);
    peer_.control("{\"expired\":[\"s1\"]}");
    plat::Error error;
    EXPECT_FALSE(chunked(writeFile("big.bin", data), data.size(), 2, &error));
    EXPECT_EQ(tdw_errorCode(error), "CS/SESSION_EXPIRED");
    EXPECT_TRUE(peer_.uploads().empty());
}

}  // namespace
