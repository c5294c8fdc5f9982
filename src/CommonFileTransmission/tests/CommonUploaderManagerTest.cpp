#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CommonFileTransmission/CFTContentSeviceUploadHelper.h"
#include "CommonFileTransmission/CommonFileDatabaseManager.h"
#include "CommonFileTransmission/CommonFileTransmissionManager.h"
#include "CommonFileTransmission/tests/TransferTestSupport.h"
#include "CommonFileTransmission/CommonUploaderManager.h"
#include "CommonFileTransmission/tests/PeakMemory.h"
#include "ContentServiceSDK/tests/CSTestSupport.h"
#include "ContentServiceSDK/tests/CSUploadPeer.h"
#include "MUPFoundationProfiler/MUPLogging.h"
#include "TDWDataLayer/NSError+TDWHelper.h"
#include "plat/Digest.h"
#include "plat/Hex.h"
#include "plat/Sandbox.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"
#include "support/TestServer.h"

namespace {

plat::Data patterned(std::size_t size, unsigned seed = 7) {
    plat::Data data(size);
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>((i * seed + i / 4096) & 0xFF);
    return data;
}

std::string md5Of(const plat::Data& data) {
    return plat::hexEncode(plat::Digest::compute(plat::DigestAlgorithm::MD5, data));
}

class UploaderTest : public ::testing::Test {
protected:
    std::string writeFile(const std::string& name, const plat::Data& data) {
        const std::string path = home_.path() + "/" + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        return path;
    }
    std::vector<std::string> ops() const {
        std::vector<std::string> out;
        for (const auto& item : peer_.log()) out.push_back(item["op"].asString());
        return out;
    }
    /// Every line of the exception log files.
    std::vector<std::string> logLines() { return cs_test::exceptionLogLines(); }
    std::shared_ptr<CSDentry> uploadFile(const std::string& path, const std::string& session, plat::Error* error,
                                         const CommonUploaderManager::SessionRefreshBlock& refresh = nullptr) {
        return uploader_->uploadWithSession(session, "folder-1", "", path, nullptr, "a.bin", "", 0, nullptr, refresh,
                                            nullptr, error);
    }

    plat::test::TestHome home_;
    CSUploadPeer peer_{home_.path() + "/peer"};
    CSUploadPeerEnvironment environment_{peer_.base()};
    std::shared_ptr<CommonUploaderManager> uploader_ = CommonUploaderManager::initWithUserId(42);
};

TEST_F(UploaderTest, HeldContentIsCreatedByQuickUploadAlone) {
    const plat::Data data = patterned(2 * 1048576);
    peer_.control("{\"hold\":\"" + md5Of(data) + "\"}");
    plat::Error error;
    auto created = uploadFile(writeFile("a.bin", data), "s1", &error);
    ASSERT_TRUE(created) << error.localizedDescription();
    EXPECT_EQ(created->inode->md5, md5Of(data));
    EXPECT_EQ(ops(), std::vector<std::string>{"quick"});
    EXPECT_TRUE(peer_.uploads().empty());
}

TEST_F(UploaderTest, UnheldContentFallsBackToTheFullUpload) {
    struct Case {
        std::size_t size;
        std::size_t requests;
        bool chunked;
    };
    const Case cases[] = {{3 * 1048576 + 524288, 3, true}, {900 * 1024, 1, false}};
    for (const auto& c : cases) {
        const plat::Data data = patterned(c.size, 11 + static_cast<unsigned>(c.size % 7));
        const std::size_t before = peer_.uploads().size();
        plat::Error error;
        auto created = uploadFile(writeFile("f" + std::to_string(c.size), data), "s1", &error);
        ASSERT_TRUE(created) << error.localizedDescription();
        EXPECT_EQ(created->inode->md5, md5Of(data)) << c.size;
        EXPECT_EQ(created->inode->size, c.size);
        const auto uploads = peer_.uploads();
        ASSERT_EQ(uploads.size() - before, c.requests) << c.size;
        EXPECT_EQ(uploads.back()["fields"].asDictionary().contains("chunks"), c.chunked) << c.size;
        if (c.chunked) {
            EXPECT_EQ(uploads.back()["fields"]["chunks"].asString(), "3");
        }
    }
    EXPECT_EQ(ops(), (std::vector<std::string>{"quick", "status", "upload", "upload", "upload", "quick", "upload"}));
}

TEST_F(UploaderTest, ExpiredSessionIsRefreshedOnceAndTheNextAttemptCarriesIt) {
    const plat::Data data = patterned(4000);
    peer_.control("{\"expired\":[\"old\"]}");
    std::vector<std::pair<std::string, std::string>> refreshes;
    auto refresh = [&](const std::string& session, const plat::Error& error) {
        refreshes.emplace_back(session, tdw_errorCode(error));
        return std::string("new");
    };
    plat::Error error;
    auto created = uploadFile(writeFile("a.bin", data), "old", &error, refresh);
    ASSERT_TRUE(created) << error.localizedDescription();
    ASSERT_EQ(refreshes.size(), 1u);
    EXPECT_EQ(refreshes[0], (std::pair<std::string, std::string>{"old", "CS/SESSION_EXPIRED"}));
    const auto log = peer_.log();
    ASSERT_EQ(log.size(), 3u);  // quick (expired), quick (unknown content), upload
    EXPECT_EQ(log[0]["query"]["session"].asString(), "old");
    EXPECT_EQ(log[1]["op"].asString(), "quick");
    EXPECT_EQ(log[1]["query"]["session"].asString(), "new");
    EXPECT_EQ(log[2]["query"]["session"].asString(), "new");
    // A success after a retry leaves one transfer report with the try count.
    auto reports = [&] {
        std::size_t count = 0;
        for (const auto& line : logLines()) count += line.find("\"try_times\":1") != std::string::npos ? 1 : 0;
        return count;
    };
    EXPECT_TRUE(plat::test::runUntil([&] { return reports() == 1; }, 10));
}

TEST_F(UploaderTest, RetriesFollowTheKindOfFailure) {
    struct Case {
        const char* why;
        const char* failure;  // status and code the peer answers uploads with
        std::int64_t maxRetryTimes;
        std::size_t uploads;
    };
    const Case cases[] = {
        {"other errors stop at once", "[400,\"CS/NAME_INVALID\"]", 5, 1},
        {"token errors are retried up to the count", "[401,\"UC/AUTH_TOKEN_EXPIRED\"]", 2, 3},
    };
    for (const auto& c : cases) {
        peer_.control(std::string("{\"fail_code\":") + c.failure + "}");
        uploader_->setMaxRetryTimes(c.maxRetryTimes);
        const std::size_t before = peer_.uploads().size();
        plat::Error error;
        EXPECT_FALSE(uploadFile(writeFile("a.bin", patterned(5000)), "s1", &error)) << c.why;
        EXPECT_EQ(peer_.uploads().size() - before, c.uploads) << c.why;
        EXPECT_FALSE(tdw_errorCode(error).empty()) << c.why;
    }
    // A session error without a refresh block is not retried.
    peer_.control("{\"fail_code\":null,\"expired\":[\"s1\"]}");
    plat::Error error;
    EXPECT_FALSE(uploadFile(writeFile("a.bin", patterned(5000)), "s1", &error));
    EXPECT_EQ(tdw_errorCode(error), "CS/SESSION_EXPIRED");
}

TEST_F(UploaderTest, PureQuickUploadOfUnknownContentFailsAtOnce) {
    plat::Error error;
    EXPECT_FALSE(
        uploader_->quickUploadWithMd5(md5Of(patterned(9)), "s1", "folder-1", "", "a.bin", "", 0, 0, nullptr, &error));
    EXPECT_EQ(tdw_errorCode(error), "CS/INODE_NOT_FOUND");
    EXPECT_EQ(ops(), std::vector<std::string>{"quick"});
    // Nothing to upload: no request and no error.
    plat::Error none;
    EXPECT_FALSE(uploader_->uploadWithSession("s1", "folder-1", "", std::nullopt, nullptr, "a.bin", "", 0, nullptr,
                                              nullptr, nullptr, &none));
    EXPECT_TRUE(none.domain().empty());
}

TEST_F(UploaderTest, GibibyteSparseFileStreamsInLittleMemory) {
    const std::string path = home_.path() + "/sparse.bin";
    { std::ofstream(path, std::ios::binary); }
    std::filesystem::resize_file(path, std::uint64_t{1} << 30);
    auto local = plat::Digest::ofFile(plat::DigestAlgorithm::MD5, path);
    ASSERT_TRUE(local);
    plat::Error error;
    auto created = uploadFile(path, "s1", &error);
    ASSERT_TRUE(created) << error.localizedDescription();
    EXPECT_EQ(created->inode->md5, plat::hexEncode(local.value()));
    EXPECT_EQ(created->inode->size, std::uint64_t{1} << 30);
    EXPECT_EQ(peer_.uploads().size(), 1024u);
    EXPECT_LT(peakResidentBytes(), std::uint64_t{64} << 20);
}

class TransmissionManagerTest : public UploaderTest {
protected:
    /// Records of a user's transfer-state database, read with the sqlite3 shell.
    static std::string recordCount(std::uint64_t uid) {
        return cft_test::sqlite3(CommonFileDatabaseManager::getDataBasePathWithUid(uid),
                                 "SELECT COUNT(*) FROM tb_imcommonfile");
    }
};

TEST_F(TransmissionManagerTest, UsersKeepTheirManagersAndSignOutLeavesNoUser) {
    CommonFileTransmissionManager manager;
    EXPECT_EQ(manager.currentUserId(), std::optional<std::uint64_t>(0));
    ASSERT_TRUE(manager.currentUploaderManager());
    EXPECT_EQ(manager.currentUploaderManager()->currentUserId(), 0u);

    manager.logInEvent(plat::Value(plat::Dictionary{{UCCLoginUserKey, plat::Value(std::int64_t{101})}}));
    auto a = manager.currentUploaderManager();
    auto aDownloads = manager.currentDownloaderManager();
    manager.setMaxUploadRetryTimes(1);
    manager.setMaxDownloadRetryTimes(2);
    manager.logInEvent(plat::Value(plat::Dictionary{{UCCLoginUserKey, "202"}}));
    auto b = manager.currentUploaderManager();
    EXPECT_NE(a, b);
    EXPECT_NE(aDownloads, manager.currentDownloaderManager());
    EXPECT_EQ(CFTContentSeviceUploadHelper::sharedInstance()->currentUid(), 202u);
    EXPECT_EQ(b->maxRetryTimes(), CommonUploaderManager::kDefaultMaxRetryTimes);
    manager.setCurrentUserId(101);
    EXPECT_EQ(manager.currentUploaderManager(), a);
    EXPECT_EQ(manager.currentDownloaderManager(), aDownloads);
    EXPECT_EQ(a->maxRetryTimes(), 1);
    EXPECT_EQ(aDownloads->maxRetryTimes(), 2);

    // Each user's database lives in the user's own folder.
    const std::string dbA = CommonFileDatabaseManager::getDataBasePathWithUid(101);
    const std::string dbB = CommonFileDatabaseManager::getDataBasePathWithUid(202);
    EXPECT_NE(dbA, dbB);
    EXPECT_NE(dbA.find("/101/"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dbA));
    EXPECT_TRUE(std::filesystem::exists(dbB));

    // Uploads and downloads are made for the current user.
    const plat::Data data = patterned(3000);
    plat::Error error;
    ASSERT_TRUE(manager.uploadWithSession("s1", "folder-1", "", std::nullopt, &data, "a.bin", "", 0, nullptr, nullptr,
                                          nullptr, &error));
    plat::test::TestServer files;
    const std::string body = cft_test::pseudoRandomBytes(2048);
    files.onPattern("GET", "/f\\.bin.*", plat::test::Reply::bytes(body));
    std::optional<bool> done;
    std::string downloadError;
    manager.downloadWithUrl(files.url("/f.bin"), "s1", plat::Sandbox::cachesDirectory() + "/f.bin",
                            md5Of(plat::dataFromString(body)), nullptr, nullptr,
                            [&](bool ok, const std::optional<plat::Error>& e, const std::shared_ptr<CommonFileInfo>&) {
                                done = ok;
                                if (e) downloadError = e->localizedDescription();
                            });
    ASSERT_TRUE(plat::test::runUntil([&] { return done.has_value(); }, 20));
    EXPECT_TRUE(*done) << downloadError;
    EXPECT_TRUE(plat::test::runUntil([&] { return recordCount(101) == "1"; }, 10));
    EXPECT_EQ(recordCount(202), "0");

    // Targets outside the application's folders are refused before any transfer.
    for (const std::string& target :
         {std::string("/etc/passwd.copy"), plat::Sandbox::cachesDirectory() + "/../../x", std::string("relative/x")}) {
        std::optional<plat::Error> refusal;
        EXPECT_FALSE(manager.downloadWithDentryId(
            "d1", "s1", target, "", 0, nullptr, nullptr,
            [&](bool, const std::optional<plat::Error>& e, const std::shared_ptr<CommonFileInfo>&) { refusal = e; }))
            << target;
        ASSERT_TRUE(plat::test::runUntil([&] { return refusal.has_value(); }, 5)) << target;
        EXPECT_EQ(refusal->localizedDescription(), "参数错误！") << target;
    }

    // After sign-out nothing is done or stored under the last user.
    manager.logOutEvent();
    EXPECT_FALSE(manager.currentUserId());
    EXPECT_FALSE(manager.currentUploaderManager());
    EXPECT_FALSE(manager.currentDownloaderManager());
    const std::size_t before = peer_.log().size();
    EXPECT_FALSE(manager.uploadWithSession("s1", "folder-1", "", std::nullopt, &data, "a.bin", "", 0, nullptr, nullptr,
                                           nullptr, &error));
    EXPECT_EQ(error.domain(), CommonFileTransmissionErrorDomain);
    EXPECT_FALSE(manager.quickUploadWithMd5(md5Of(data), "s1", "folder-1", "", "a.bin", "", 0, 0, nullptr, &error));
    EXPECT_EQ(peer_.log().size(), before);
    std::optional<plat::Error> noUser;
    EXPECT_FALSE(manager.downloadWithDentryId(
        "d2", "s1", plat::Sandbox::cachesDirectory() + "/g.bin", "", 5, nullptr, nullptr,
        [&](bool, const std::optional<plat::Error>& e, const std::shared_ptr<CommonFileInfo>&) { noUser = e; }));
    ASSERT_TRUE(plat::test::runUntil([&] { return noUser.has_value(); }, 5));
    EXPECT_EQ(noUser->domain(), CommonFileTransmissionErrorDomain);
    EXPECT_EQ(recordCount(101), "1");

    manager.logInEvent(plat::Value(plat::Dictionary{{"other", plat::Value(std::int64_t{5})}}));
    EXPECT_FALSE(manager.currentUserId());
    manager.logInEvent(plat::Value(plat::Dictionary{{UCCLoginUserKey, plat::Value(std::int64_t{101})}}));
    EXPECT_EQ(manager.currentUploaderManager(), a);
    EXPECT_EQ(manager.currentDownloaderManager(), aDownloads);
}

}  // namespace
