#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <fstream>
#include <mutex>

#include "ContentServiceSDK/CSDentryFileUpload.h"
#include "ContentServiceSDK/tests/CSUploadPeer.h"
#include "TDWDataLayer/NSError+TDWHelper.h"
#include "plat/Digest.h"
#include "plat/Hex.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"

namespace {

plat::Data patterned(std::size_t size) {
    plat::Data data(size);
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>((i * 13 + i / 4096) & 0xFF);
    return data;
}

std::string md5Of(const plat::Data& data) {
    return plat::hexEncode(plat::Digest::compute(plat::DigestAlgorithm::MD5, data));
}

/// What the callbacks of one upload reported (main thread only).
struct Report {
    std::vector<std::shared_ptr<CSDentry>> successes;
    std::vector<plat::Error> failures;
    std::int64_t lastSoFar = 0;
    std::int64_t lastTotal = 0;
    bool ended() const { return !successes.empty() || !failures.empty(); }
};

class DentryFileUploadTest : public ::testing::Test {
protected:
    std::string writeFile(const plat::Data& data) {
        const std::string path = home_.path() + "/upload.bin";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        return path;
    }
    std::shared_ptr<CSDentryFileUpload> start(const std::string& path, std::uint64_t chunkSize, Report& report) {
        CSDentry entry;
        entry.parentId = "folder-1";
        entry.name = "movie.bin";
        auto upload = CSDentryFileUpload::initWithEntry(entry);
        upload->CSMutipleUploadByHttps(
            "s1", nullptr, path, chunkSize,
            [&report](std::uint64_t, std::int64_t sofar, std::int64_t total) {
                report.lastSoFar = std::max(report.lastSoFar, sofar);
                report.lastTotal = total;
            },
            [&report](const auto&, const std::shared_ptr<CSDentry>& entry) { report.successes.push_back(entry); },
            [&report](const auto&, const plat::Error& error) { report.failures.push_back(error); });
        return upload;
    }
    std::vector<std::string> chunkSequence() const {
        std::vector<std::string> out;
        for (const auto& item : peer_.uploads()) out.push_back(item["fields"]["chunk"].asString());
        return out;
    }

    plat::test::TestHome home_;
    CSUploadPeer peer_{home_.path() + "/peer"};
    CSUploadPeerEnvironment environment_{peer_.base()};
};

TEST_F(DentryFileUploadTest, ChunkSizesFollowTheFile) {
    struct Case {
        std::size_t fileSize;
        std::uint64_t chunkSize;
        std::vector<std::int64_t> requests;  // bytes of each request, in order
    };
    const Case cases[] = {
        {1048576, 0, {1048576}},                         // one request, whatever the chunk size
        {1048577, 0, {1048576, 1}},                      // two chunks
        {1572864, 2097152, {1048576, 524288}},           // a chunk size above the file falls back to 1 MiB
        {2621440, 1048576, {1048576, 1048576, 524288}},  // the last chunk holds the rest
    };
    for (const auto& c : cases) {
        const plat::Data data = patterned(c.fileSize);
        const std::size_t before = peer_.uploads().size();
        Report report;
        auto upload = start(writeFile(data), c.chunkSize, report);
        ASSERT_TRUE(plat::test::runUntil([&] { return report.ended(); }, 30)) << c.fileSize;
        ASSERT_EQ(report.successes.size(), 1u) << c.fileSize;
        EXPECT_TRUE(report.failures.empty());
        EXPECT_EQ(report.successes[0]->inode->md5, md5Of(data)) << c.fileSize;
        // Progress counts the bytes of the requests (form fields included) over the whole file.
        EXPECT_TRUE(plat::test::runUntil([&] { return report.lastSoFar >= static_cast<std::int64_t>(c.fileSize); }, 5))
            << report.lastSoFar;
        EXPECT_EQ(report.lastTotal, static_cast<std::int64_t>(c.fileSize));
        const auto uploads = peer_.uploads();
        ASSERT_EQ(uploads.size() - before, c.requests.size()) << c.fileSize;
        for (std::size_t i = 0; i < c.requests.size(); ++i) {
            const auto& sent = uploads[before + i];
            EXPECT_EQ(sent["bytes"].asInt(), c.requests[i]) << c.fileSize << " request " << i;
            EXPECT_EQ(sent["fields"].asDictionary().contains("chunks"), c.requests.size() > 1);
            EXPECT_EQ(sent["fields"]["size"].asString(), std::to_string(c.fileSize));
        }
    }
}

TEST_F(DentryFileUploadTest, PausedChunkIsSentAgainOnResume) {
    const plat::Data data = patterned(3 * 1048576);
    peer_.control("{\"stall_chunk\":1}");
    Report report;
    auto upload = start(writeFile(data), 0, report);
    // Pause while the peer holds chunk 1 unanswered.
    ASSERT_TRUE(plat::test::runUntil(
        [&] {
            if (chunkSequence().size() < 2) return false;
            upload->pauseCSUpload();
            return upload->isPaused();
        },
        30));
    peer_.control("{\"release\":true}");
    upload->resumeCSUpload();
    EXPECT_FALSE(upload->isPaused());
    ASSERT_TRUE(plat::test::runUntil([&] { return report.ended(); }, 30));
    ASSERT_EQ(report.successes.size(), 1u);
    EXPECT_TRUE(report.failures.empty());
    EXPECT_EQ(report.successes[0]->inode->md5, md5Of(data));
    EXPECT_EQ(chunkSequence(), (std::vector<std::string>{"0", "1", "1", "2"}));
    const auto uploads = peer_.uploads();
    EXPECT_EQ(uploads[2]["fields"]["pos"].asString(), "1048576");
}

TEST_F(DentryFileUploadTest, PauseAfterAChunkWasAnsweredDoesNotSendItAgain) {
    const plat::Data data = patterned(3 * 1048576);
    peer_.control("{\"hold_chunk\":1}");
    Report report;
    auto upload = start(writeFile(data), 0, report);
    ASSERT_TRUE(plat::test::runUntil([&] { return chunkSequence().size() >= 2; }, 30));
    auto inFlight = upload->requestOperation();
    ASSERT_TRUE(inFlight);
    // The peer answers chunk 1; its answer reaches the client but, with the
    // main loop held, not yet the upload. The pause lands in that window.
    peer_.control("{\"release\":true}");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!inFlight->isFinished() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    ASSERT_TRUE(inFlight->isFinished());
    upload->pauseCSUpload();
    EXPECT_TRUE(upload->isPaused());
    // The answer is taken; chunk 2 waits for resume and chunk 1 is not sent again.
    ASSERT_TRUE(plat::test::runUntil([&] { return !upload->requestOperation(); }, 30));
    EXPECT_EQ(chunkSequence(), (std::vector<std::string>{"0", "1"}));
    EXPECT_FALSE(report.ended());
    upload->resumeCSUpload();
    EXPECT_FALSE(upload->isPaused());
    ASSERT_TRUE(plat::test::runUntil([&] { return report.ended(); }, 30));
    ASSERT_EQ(report.successes.size(), 1u);
    EXPECT_EQ(report.successes[0]->inode->md5, md5Of(data));
    EXPECT_EQ(chunkSequence(), (std::vector<std::string>{"0", "1", "2"}));
}

TEST_F(DentryFileUploadTest, ARefusedChunkEndsTheUploadWithOneFailure) {
    const plat::Data data = patterned(3 * 1048576);
    peer_.control("{\"refuse_chunk\":1}");
    Report report;
    auto upload = start(writeFile(data), 0, report);
    ASSERT_TRUE(plat::test::runUntil([&] { return report.ended(); }, 30));
    EXPECT_TRUE(report.successes.empty());
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(tdw_errorCode(report.failures[0]), "CS/INTERNAL_ERROR");
    EXPECT_EQ(chunkSequence(), (std::vector<std::string>{"0", "1", "1", "1"}));
}

TEST_F(DentryFileUploadTest, MissingFileIsReportedWithoutARequest) {
    Report report;
    auto upload = start(home_.path() + "/missing.bin", 0, report);
    ASSERT_TRUE(plat::test::runUntil([&] { return report.ended(); }, 5));
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures[0].localizedDescription(), "参数错误！");
    EXPECT_TRUE(peer_.log().empty());
}

}  // namespace
