#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "CSObjectSDK/CSDataTransferClient.h"
#include "CSObjectSDK/CSDataTransferDownLoader.h"
#include "CSObjectSDK/CSDataTransferUploader.h"
#include "CSObjectSDK/CSObjectEnvironment.h"
#include "ObjectPeerScripts.h"
#include "support/PeerProcess.h"
#include "CSObjectSDK/CSGetSession.h"
#include "plat/Digest.h"
#include "plat/Exception.h"
#include "plat/FileManager.h"
#include "plat/UserDefaults.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"
#include "support/TestServer.h"

namespace {

using plat::test::RecordedRequest;
using plat::test::Reply;
using plat::test::TestServer;

constexpr const char* kEntryAnswer =
    R"({"dentry_id":"d-1","path":"/photos/2016/a.jpg","name":"a.jpg","type":0,"scope":1,)"
    R"("inode":{"inode_id":"i-1","md5":"abc","size":11,"mime":"image/jpeg"}})";
constexpr const char* kExpired = R"({"code":"CS/SESSION_EXPIRED","message":"session过期"})";

class TransferTest : public plat::test::TestHomeFixture {
protected:
    void SetUp() override {
        plat::UserDefaults::resetForTesting();
        ASSERT_TRUE(plat::UserDefaults::standard()->setString("sess-42 &+", CSGetSession::kSessionSetting));
        CSDataTransferClient::resetForTesting();
        CSObjectEnvironment::setFetchesHostsOnCreation(false);
        CSObjectEnvironment::resetForTesting();
        CSEnvironmentTable table;
        table.environments[2] = {server_.baseURL() + "/", server_.baseURL() + "/"};
        CSObjectEnvironment::setEnvironmentTable(table);
        setUploadHosts(plat::Dictionary{{"upload", plat::Array{server_.baseURL()}}});
        CSObjectEnvironment::shareInstance()->setDownloadHosts(plat::Value(
            plat::Dictionary{{"public", plat::Array{server_.baseURL()}}, {"private", plat::Array{server_.baseURL()}}}));
        localFile_ = homePath() + "/a.jpg";
        ASSERT_TRUE(plat::FileManager::writeFile(localFile_, std::string_view("jpeg\0bytes!", 11)));
    }
    static void setUploadHosts(plat::Dictionary table) {
        CSObjectEnvironment::shareInstance()->setUploadHosts(plat::Value(std::move(table)));
    }
    void TearDown() override {
        CSDataTransferClient::resetForTesting();
        CSObjectEnvironment::resetForTesting();
        plat::UserDefaults::resetForTesting();
    }

    // Starts an upload with a listener and waits for its outcome.
    struct Outcome {
        bool succeeded = false;
        bool failed = false;
        std::shared_ptr<CSObjectDentry> entry;
    };
    Outcome upload(const std::string& remotePath, const std::shared_ptr<IGetSession>& provider) {
        auto outcome = std::make_shared<Outcome>();
        auto listener = std::make_shared<CSUploadProcessListener>();
        listener->onNotifySuccess([outcome](const std::shared_ptr<CSObjectDentry>& entry) {
            outcome->succeeded = true;
            outcome->entry = entry;
        });
        listener->onNotifyFailure([outcome](const plat::Error&) { outcome->failed = true; });
        auto id = client_->uploadAsync(localFile_, remotePath, plat::Value("tag"), provider);
        if (!id) return *outcome;
        client_->addUploadProcessListen(listener, *id);
        EXPECT_TRUE(plat::test::runUntil([&] { return outcome->succeeded || outcome->failed; }, 60));
        EXPECT_TRUE(plat::test::runUntil([&] { return !CSDataTransferClient::isRunning(*id); }, 60));
        return *outcome;
    }

    TestServer server_;
    std::shared_ptr<CSDataTransferClient> client_ = CSDataTransferClient::init();
    std::string localFile_;
};

TEST(CSDataTransferUploaderNames, OnlyTheLastComponentIsTheName) {
    struct Case {
        std::string remote;
        std::optional<std::string> name;
        std::string directory;
    } cases[] = {{"/photos/2016/a.jpg", "a.jpg", "/photos/2016"},
                 {"/a.jpg/a.jpg", "a.jpg", "/a.jpg"},
                 {"/a.jpg", "a.jpg", ""},
                 {"a.jpg", "a.jpg", ""},
                 {"/photos/", std::nullopt, ""},
                 {"", std::nullopt, ""}};
    for (const auto& c : cases) {
        auto split = CSDataTransferUploader::splitRemotePath(c.remote);
        ASSERT_EQ(split.has_value(), c.name.has_value()) << c.remote;
        if (!split) continue;
        EXPECT_EQ(split->name, *c.name) << c.remote;
        EXPECT_EQ(split->directory, c.directory) << c.remote;
    }
}

TEST(CSDataTransferTaskIds, AreDigestsOfKindPathsAndContent) {
    const auto md5 = [](const std::string& text) {
        return plat::Digest::hexString(plat::DigestAlgorithm::MD5, plat::dataFromString(text));
    };
    EXPECT_EQ(CSDataTransferUploader::uploadTaskId("/r/a", "/l/a", "0123"), md5("upload/r/a/l/a0123"));
    EXPECT_EQ(CSDataTransferDownLoader::downloadTaskId("/r/a", "/l/a"), md5("download/r/a/l/a"));
}

// The peer parses the multipart body independently and echoes what arrived.
TEST_F(TransferTest, UploadSendsNameAndFolderFieldsAndTheFileAndMapsTheEntry) {
    plat::test::PeerProcess peer(objectPeerScript("object_peer.py"), {});
    setUploadHosts(plat::Dictionary{{"upload", plat::Array{peer.base()}}});
    const auto outcome = upload("/photos/2016/a.jpg", std::make_shared<CSGetSession>());
    ASSERT_TRUE(outcome.succeeded);
    ASSERT_TRUE(outcome.entry);
    const auto& entry = *outcome.entry;
    EXPECT_EQ(entry.dentryId, "d-1");
    EXPECT_EQ(entry.name, "a.jpg");
    EXPECT_EQ(entry.path, "/photos/2016");
    EXPECT_EQ(entry.otherName, "a.jpg");
    EXPECT_EQ(entry.type, "0");
    EXPECT_EQ(entry.toJSON().get("type"), plat::Value(0));
    EXPECT_EQ(entry.info.get("session"), plat::Value("sess-42 &+"));
    EXPECT_EQ(entry.info.get("parts"), plat::Value(plat::Array{"name", "path", "file"}));
    ASSERT_TRUE(entry.inode);
    EXPECT_EQ(entry.inode->size, 11u);
    EXPECT_EQ(entry.inode->mime, "image/jpeg");
    EXPECT_EQ(entry.inode->md5, plat::Digest::hexString(plat::DigestAlgorithm::MD5,
                                                        plat::dataFromString(std::string("jpeg\0bytes!", 11))));
}

TEST_F(TransferTest, ExpiredSessionIsRetriedWithAFreshSessionAtMostThreeTimes) {
    struct Case {
        std::size_t expiredAnswers;
        bool succeeds;
        std::size_t requests;
    } cases[] = {{3, true, 4}, {4, false, 4}};
    for (const auto& c : cases) {
        server_.removeAllRoutes();
        server_.clearRequests();
        std::vector<Reply> replies(c.expiredAnswers, Reply::json(kExpired, 401));
        replies.push_back(Reply::json(kEntryAnswer));
        server_.onSequence("POST", "/v0.1/upload", replies);
        auto provider =
            std::make_shared<CSGetSession>(std::deque<std::optional<std::string>>{"s1", "s2", "s3", "s4", "s5"});
        const auto outcome = upload("/photos/2016/a.jpg", provider);
        EXPECT_EQ(outcome.succeeded, c.succeeds) << c.expiredAnswers;
        EXPECT_EQ(outcome.failed, !c.succeeds) << c.expiredAnswers;
        const auto requests = server_.requestsTo("/v0.1/upload");
        ASSERT_EQ(requests.size(), c.requests);
        for (std::size_t i = 0; i < requests.size(); ++i) {
            EXPECT_EQ(requests[i].queryValue("session"), "s" + std::to_string(i + 1));
        }
    }
}

TEST_F(TransferTest, OtherFailuresAreNotRetried) {
    server_.on("POST", "/v0.1/upload", Reply::json(R"({"message":"forbidden"})", 403));
    const auto outcome = upload("/photos/2016/a.jpg", std::make_shared<CSGetSession>());
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(server_.requestsTo("/v0.1/upload").size(), 1u);
}

TEST_F(TransferTest, ProviderIsAskedAtMostThreeTimesForASession) {
    server_.on("POST", "/v0.1/upload", Reply::json(kEntryAnswer));
    auto late =
        std::make_shared<CSGetSession>(std::deque<std::optional<std::string>>{std::nullopt, std::nullopt, "third"});
    EXPECT_TRUE(upload("/p/a.jpg", late).succeeded);
    EXPECT_EQ(late->queries(), 3);
    EXPECT_EQ(server_.lastRequest()->queryValue("session"), "third");

    ASSERT_TRUE(plat::UserDefaults::standard()->removeObjectForKey(CSGetSession::kSessionSetting));
    auto none = std::make_shared<CSGetSession>();
    server_.clearRequests();
    EXPECT_FALSE(client_->uploadAsync(localFile_, "/p/a.jpg", plat::Value("tag"), none));
    EXPECT_EQ(none->queries(), 3);
    EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(TransferTest, RefusalsSendNothing) {
    server_.on("POST", "/v0.1/upload", Reply::json(kEntryAnswer));
    auto provider = std::make_shared<CSGetSession>();
    EXPECT_FALSE(client_->uploadAsync(localFile_, "/photos/", plat::Value("tag"), provider));
    EXPECT_FALSE(client_->uploadAsync(homePath() + "/missing.jpg", "/p/a.jpg", plat::Value("tag"), provider));
    EXPECT_FALSE(client_->uploadAsync(localFile_, "/p/a.jpg", plat::Value(), provider));
    EXPECT_FALSE(client_->downloadAsync(homePath() + "/out", "/p/a.jpg", plat::Value("tag"), nullptr));
    EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(TransferTest, ARunningDuplicateIsRefusedBeforeSendingAndMayRunAgainAfterwards) {
    auto gate = server_.makeGate();
    server_.on("POST", "/v0.1/upload", Reply::json(kEntryAnswer).heldBy(gate));
    auto provider = std::make_shared<CSGetSession>();
    const auto first = client_->uploadAsync(localFile_, "/p/a.jpg", plat::Value("tag"), provider);
    ASSERT_TRUE(first);
    ASSERT_TRUE(server_.waitForRequests(1));
    EXPECT_FALSE(client_->uploadAsync(localFile_, "/p/a.jpg", plat::Value("tag"), provider));
    // A different remote path is a different task.
    const auto other = client_->uploadAsync(localFile_, "/q/a.jpg", plat::Value("tag"), provider);
    ASSERT_TRUE(other);
    EXPECT_NE(*other, *first);
    ASSERT_TRUE(server_.waitForRequests(2));
    client_->stopTask(*first);  // uploads cannot be stopped
    gate->release();
    ASSERT_TRUE(plat::test::runUntil(
        [&] { return !CSDataTransferClient::isRunning(*first) && !CSDataTransferClient::isRunning(*other); }, 60));
    EXPECT_EQ(server_.requestsTo("/v0.1/upload").size(), 2u);
    EXPECT_TRUE(upload("/p/a.jpg", provider).succeeded);
    EXPECT_EQ(server_.requestsTo("/v0.1/upload").size(), 3u);
}

TEST_F(TransferTest, ListenerRulesRaiseForMissingIdsAndUnknownListeners) {
    auto listener = std::make_shared<CSUploadProcessListener>();
    try {
        client_->addUploadProcessListen(listener, "");
        FAIL() << "no exception";
    } catch (const plat::Exception& e) {
        EXPECT_EQ(e.name(), CSDataTransferClient::kExceptionName);
        EXPECT_EQ(e.reason(), "taskId不能为空");
    }
    EXPECT_THROW(client_->addDownloadProcessListen(nullptr, "id"), plat::Exception);
    try {
        client_->removeUploadProcessListen(listener, "never-recorded");
        FAIL() << "no exception";
    } catch (const plat::Exception& e) {
        EXPECT_EQ(e.name(), CSDataTransferClient::kListenerExceptionName);
    }
}

TEST_F(TransferTest, DownloadByPathWritesIdenticalBytesAndEncodesThePath) {
    std::string content(300000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 7 + 3) % 251);
    server_.on("GET", "/v0.1/download", [content](const RecordedRequest& r) {
        if (r.queryValue("session") != "sess-42 &+" || r.queryValue("path") != "/photos/a b&c.bin") {
            return Reply::text("bad query", 400);
        }
        return Reply::bytes(content);
    });
    const std::string target = homePath() + "/out.bin";
    ASSERT_TRUE(plat::FileManager::writeFile(target, std::string_view("old")));
    auto listener = std::make_shared<CSDownloadProcessListener>();
    std::atomic<bool> done{false};
    std::atomic<bool> ok{false};
    listener->onNotifySuccess([&](bool value) {
        ok = value;
        done = true;
    });
    listener->onNotifyFailure([&](const plat::Error&) { done = true; });
    const auto id =
        client_->downloadAsync(target, "/photos/a b&c.bin", plat::Value("tag"), std::make_shared<CSGetSession>());
    ASSERT_TRUE(id);
    client_->addDownloadProcessListen(listener, *id);
    ASSERT_TRUE(plat::test::runUntil([&] { return done.load(); }, 60));
    EXPECT_TRUE(ok);
    auto written = plat::FileManager::readTextFile(target);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, content);
    EXPECT_EQ(server_.lastRequest()->query.find(' '), std::string::npos);
}

TEST_F(TransferTest, DownloadRetriesAnExpiredSessionThenFails) {
    server_.on("GET", "/v0.1/download", Reply::json(kExpired, 401));
    std::atomic<bool> failed{false};
    auto listener = std::make_shared<CSDownloadProcessListener>();
    listener->onNotifyFailure([&](const plat::Error&) { failed = true; });
    const auto id = client_->downloadAsync(homePath() + "/out.bin", "/p/x.bin", plat::Value("tag"),
                                           std::make_shared<CSGetSession>());
    ASSERT_TRUE(id);
    client_->addDownloadProcessListen(listener, *id);
    ASSERT_TRUE(plat::test::runUntil([&] { return failed.load(); }, 60));
    EXPECT_EQ(server_.requestsTo("/v0.1/download").size(), 4u);
    EXPECT_FALSE(plat::FileManager::exists(homePath() + "/out.bin"));
}

}  // namespace

namespace {

TEST(CSLocalTasksManageTest, KindsMakeTheirOperators) {
    auto first = CSLocalTasksManage::createDataTransferOperater(0);
    auto second = CSLocalTasksManage::createDataTransferOperater(0);
    ASSERT_TRUE(std::dynamic_pointer_cast<CSDataTransferUploader>(first));
    EXPECT_NE(first, second);
    EXPECT_EQ(CSLocalTasksManage::createDataTransferOperater(1), CSDataTransferDownLoader::shareDownloaderInstance());
    EXPECT_FALSE(CSLocalTasksManage::createDataTransferOperater(2));
    EXPECT_FALSE(CSDataTransferDownLoader::shareDownloaderInstance()->quickDownload("u", "/l", nullptr));
    EXPECT_FALSE(CSDataTransferDownLoader::shareDownloaderInstance()->continueDownload("t", nullptr));
}

TEST_F(TransferTest, TheSharedDownloaderKeepsEachDownloadWithItsOwnListener) {
    auto gate = server_.makeGate();
    server_.on("GET", "/v0.1/download", [gate](const RecordedRequest& r) {
        return Reply::bytes("bytes of " + r.queryValue("path").value_or("?")).heldBy(gate);
    });
    struct Heard {
        std::atomic<int> successes{0};
        std::atomic<int> failures{0};
    } a, b;
    auto listen = [](Heard& heard) {
        auto listener = std::make_shared<CSDownloadProcessListener>();
        listener->onNotifySuccess([&heard](bool) { ++heard.successes; });
        listener->onNotifyFailure([&heard](const plat::Error&) { ++heard.failures; });
        return listener;
    };
    const auto idA =
        client_->downloadAsync(homePath() + "/a.bin", "/a", plat::Value("tag"), std::make_shared<CSGetSession>());
    const auto idB =
        client_->downloadAsync(homePath() + "/b.bin", "/b", plat::Value("tag"), std::make_shared<CSGetSession>());
    ASSERT_TRUE(idA);
    ASSERT_TRUE(idB);
    client_->addDownloadProcessListen(listen(a), *idA);
    client_->addDownloadProcessListen(listen(b), *idB);
    auto downloader = CSDataTransferDownLoader::shareDownloaderInstance();
    EXPECT_NE(downloader->downloadProcessListener(*idA), downloader->downloadProcessListener(*idB));
    // The same download again is refused while it runs.
    EXPECT_FALSE(
        client_->downloadAsync(homePath() + "/a.bin", "/a", plat::Value("tag"), std::make_shared<CSGetSession>()));
    // Stopping one leaves the other running.
    client_->stopTask(*idB);
    gate->release();
    ASSERT_TRUE(plat::test::runUntil([&] { return a.successes.load() == 1; }, 60));
    EXPECT_EQ(a.failures.load(), 0);
    EXPECT_EQ(b.successes.load() + b.failures.load(), 0);
    EXPECT_EQ(plat::FileManager::readTextFile(homePath() + "/a.bin").valueOr(""), "bytes of /a");
    EXPECT_FALSE(downloader->downloadProcessListener(*idA));
}

}  // namespace
