// Transfer records (state rules, merge, keys, path encoding), the file
// helper's non-overwriting move and copy, the error classes and the
// transfer report's JSON.

#include <gtest/gtest.h>

#include <filesystem>

#include "CommonFileTransmission/CFTContentSeviceUploadHelper.h"
#include "CommonFileTransmission/CFTErrorHelper.h"
#include "CommonFileTransmission/CFTFileHelper.h"
#include "CommonFileTransmission/CommonFileInfo.h"
#include "TransferTestSupport.h"
#include "plat/Json.h"
#include "plat/Sandbox.h"
#include "plat/URLError.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"

namespace {

namespace fs = std::filesystem;
using cft_test::readFile;
using cft_test::writeFile;

std::shared_ptr<CommonFileInfo> recordWithProgress(std::uint64_t read, std::uint64_t expected) {
    auto file = std::make_shared<CommonFileInfo>();
    file->dbDentryId = "k";
    file->bytesRead = 10;
    file->totalBytesRead = read;
    file->totalBytesExpectedToRead = expected;
    file->localPath = "/x/y";
    file->error = plat::Error::make("D", 1, "e");
    return file;
}

TEST(CommonFileInfoTest, StateChangesClearStaleFields) {
    struct Case {
        std::uint64_t state;
        bool keepsCounts, keepsError, keepsPath;
    };
    const Case cases[] = {{0, false, false, false}, {1, true, false, false}, {2, true, false, true},
                          {3, true, true, false},   {4, true, false, false}, {9, true, true, true}};
    for (const auto& c : cases) {
        auto file = recordWithProgress(50, 200);
        file->setDownloadState(c.state);
        EXPECT_EQ(file->downloadState(), c.state);
        EXPECT_EQ(file->totalBytesRead == 50, c.keepsCounts) << c.state;
        EXPECT_EQ(file->error.has_value(), c.keepsError) << c.state;
        EXPECT_EQ(!file->localPath.empty(), c.keepsPath) << c.state;
    }
}

TEST(CommonFileInfoTest, ProgressByState) {
    auto file = recordWithProgress(50, 200);
    file->setDownloadState(CommonFileDownloadStateFailed);
    EXPECT_DOUBLE_EQ(file->downloadProgress(), 0.25);
    file->setDownloadState(CommonFileDownloadStateDownloaded);
    EXPECT_DOUBLE_EQ(file->downloadProgress(), 1.0);
    file->setDownloadState(CommonFileDownloadStateDownloading);
    file->totalBytesExpectedToRead = 0;
    EXPECT_DOUBLE_EQ(file->downloadProgress(), 0.0);
}

TEST(CommonFileInfoTest, MergeTakesStateThenFillsMissingMd5AndPath) {
    auto mine = std::make_shared<CommonFileInfo>();
    mine->md5 = "aaa";
    auto stored = recordWithProgress(7, 9);
    stored->md5 = "bbb";
    stored->setDownloadState(CommonFileDownloadStateDownloaded);
    mine->mergeWithCommonFileInfo(stored);
    EXPECT_EQ(mine->downloadState(), CommonFileDownloadStateDownloaded);
    EXPECT_EQ(mine->totalBytesRead, 7u);
    EXPECT_EQ(mine->md5, "aaa");
    EXPECT_EQ(mine->localPath, "/x/y");
    mine->mergeWithCommonFileInfo(nullptr);
    EXPECT_EQ(mine->localPath, "/x/y");
}

TEST(CommonFileInfoTest, EqualityByKeyAndClass) {
    CommonFileInfo a, b;
    a.dbDentryId = b.dbDentryId = "abc_1";
    EXPECT_TRUE(a.isEqual(b));
    EXPECT_EQ(a.hash(), b.hash());
    b.dbDentryId = "abc";
    EXPECT_FALSE(a.isEqual(b));
}

TEST(CommonFileInfoTest, RecordKeys) {
    EXPECT_EQ(CommonFileInfo::getDbDentryIdForDentryId("abc", 1024), "abc_1024");
    EXPECT_EQ(CommonFileInfo::getDbDentryIdForDentryId("abc", 0), "abc");
    const std::string url = "http://a.test/x?y=1";
    const std::string sha1 = cft_test::programOutput({"sha1sum"}, url).substr(0, 40);
    const std::string md5 = cft_test::programOutput({"md5sum"}, url).substr(0, 32);
    EXPECT_EQ(CommonFileInfo::getDbDentryIdForUrl(url), sha1 + "_" + md5);
}

TEST(CommonFileInfoTest, TemporaryNamesNeverLeaveTheFolder) {
    EXPECT_EQ(CommonFileInfo::tmpFileNameForKey("abc_1024"), "abc_1024");
    for (const std::string& key :
         std::vector<std::string>{"../../etc/passwd_5", "..", ".", "a/b", "", "x\\y", std::string(300, 'a')}) {
        const auto name = CommonFileInfo::tmpFileNameForKey(key);
        EXPECT_EQ(name.size(), 32u) << key;
        EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos) << key;
    }
}

class PathEncodingTest : public plat::test::TestHomeFixture {};

TEST_F(PathEncodingTest, StoredRelativeToBaseFolders) {
    struct Case {
        std::string localPath;
        std::int64_t type;
        std::string stored;
    };
    const std::string docs = plat::Sandbox::documentsDirectory();
    const Case cases[] = {{docs + "/a/b.txt", 1, "a/b.txt"},
                          {plat::Sandbox::cachesDirectory() + "/c.bin", 2, "c.bin"},
                          {plat::Sandbox::temporaryDirectory() + "/t/d", 3, "t/d"},
                          {"/elsewhere/e.txt", 0, "/elsewhere/e.txt"}};
    for (const auto& c : cases) {
        CommonFileInfo file;
        file.localPath = c.localPath;
        const auto info = file.getDbPathInfo();
        EXPECT_EQ(info.dbPathType, c.type) << c.localPath;
        EXPECT_EQ(info.dbPath.value_or(""), c.stored) << c.localPath;
        EXPECT_EQ(CommonFileInfo::getLocalPathForDbPath(info.dbPath, info.dbPathType), c.localPath);
    }
    EXPECT_FALSE(CommonFileInfo().getDbPathInfo().dbPath);
    EXPECT_EQ(CommonFileInfo::getHomeDirForDbPathType(7), "");
}

TEST(CFTFileHelperTest, NumberedNames) {
    const std::pair<std::string, std::string> cases[] = {{"/d/a.txt", "/d/a(1).txt"},
                                                         {"/d/a(1).txt", "/d/a(2).txt"},
                                                         {"/d/a(9)", "/d/a(10)"},
                                                         {"/d/b", "/d/b(1)"},
                                                         {"/d.x/b", "/d.x/b(1)"},
                                                         {"/d/a.tar.gz", "/d/a.tar(1).gz"},
                                                         {"/d/a().txt", "/d/a()(1).txt"},
                                                         {"/d/(7)", "/d/(8)"},
                                                         {"/d/a(x1).txt", "/d/a(x1)(1).txt"}};
    for (const auto& [path, next] : cases) EXPECT_EQ(CFTFileHelper::getRenamePathForPath(path), next);
}

class FileMoveTest : public plat::test::TestHomeFixture {
protected:
    void SetUp() override {
        dir_ = plat::Sandbox::documentsDirectory() + "/files";
        fs::create_directories(dir_);
    }
    std::string dir_;
};

TEST_F(FileMoveTest, MoveAndCopyNeverOverwrite) {
    writeFile(dir_ + "/a.txt", "first");
    writeFile(dir_ + "/a(1).txt", "second");
    writeFile(dir_ + "/src", "payload");
    std::optional<std::string> moved;
    CFTFileHelper::moveFileFrom(dir_ + "/src", dir_ + "/a.txt", [&](const auto& path, const auto& error) {
        moved = path;
        EXPECT_FALSE(error);
    });
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, dir_ + "/a(2).txt");
    EXPECT_EQ(readFile(*moved), "payload");
    EXPECT_EQ(readFile(dir_ + "/a.txt"), "first");
    EXPECT_FALSE(fs::exists(dir_ + "/src"));

    std::optional<std::string> copied;
    CFTFileHelper::copyFileFrom(*moved, dir_ + "/a.txt", [&](const auto& path, const auto&) { copied = path; });
    EXPECT_EQ(copied.value_or(""), dir_ + "/a(3).txt");
    EXPECT_EQ(readFile(*moved), "payload");
    EXPECT_EQ(CFTFileHelper::fileSizeForPath(*copied), 7u);
    EXPECT_EQ(CFTFileHelper::fileMd5WithPath(*copied).value_or(""), cft_test::pythonDigest("md5", *copied));
}

TEST_F(FileMoveTest, RefusedArguments) {
    struct Case {
        std::string from, to, description;
    };
    writeFile(dir_ + "/t", "keep");
    const Case cases[] = {{"", dir_ + "/t", "参数非法!"},
                          {dir_ + "/src", "", "参数非法!"},
                          {dir_ + "/missing", dir_ + "/t", "源文件不存在"}};
    for (const auto& c : cases) {
        std::optional<plat::Error> error;
        bool called = false;
        CFTFileHelper::moveFileFrom(c.from, c.to, [&](const auto& path, const auto& e) {
            called = true;
            EXPECT_FALSE(path);
            error = e;
        });
        ASSERT_TRUE(called);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), "CFTFileHelperDomain");
        EXPECT_EQ(error->localizedDescription(), c.description);
    }
    EXPECT_EQ(readFile(dir_ + "/t"), "keep");
    EXPECT_FALSE(CFTFileHelper::fileMd5WithPath(dir_ + "/missing"));
    EXPECT_EQ(CFTFileHelper::fileSizeForPath(dir_ + "/missing"), 0u);
}

plat::Error serverError(const std::string& code) {
    plat::Dictionary body;
    body.set("code", plat::Value(code));
    body.set("message", plat::Value("m"));
    plat::Dictionary info;
    info.set("com.qj.kxp.kiv.error.response", plat::Value(body));
    return plat::Error("TDWErrorDomain", 401, info);
}

TEST(CFTErrorHelperTest, Classes) {
    EXPECT_TRUE(CFTErrorHelper::isTimeOutError(plat::Error(plat::kURLErrorDomain, -1001)));
    EXPECT_FALSE(CFTErrorHelper::isTimeOutError(plat::Error("Other", -1001)));
    for (const long code : {-1003L, -1004L, -1005L, -1006L, -1009L}) {
        EXPECT_TRUE(CFTErrorHelper::isNetworkBrokenError(plat::Error(plat::kURLErrorDomain, code))) << code;
    }
    EXPECT_FALSE(CFTErrorHelper::isNetworkBrokenError(plat::Error(plat::kURLErrorDomain, -1001)));
    EXPECT_FALSE(CFTErrorHelper::isSessionError(plat::Error(plat::kURLErrorDomain, -1001)));
    EXPECT_FALSE(CFTErrorHelper::isTokenError(plat::Error(plat::kURLErrorDomain, -1001)));
    const auto paramError = CFTErrorHelper::paramError();
    EXPECT_EQ(paramError.domain(), "CommonDowdloaderErrorDomain");
    EXPECT_EQ(paramError.localizedDescription(), "参数错误！");
}

TEST(CFTErrorHelperTest, ServerCodes) {
    const auto session = serverError("CS/SESSION_EXPIRED");
    EXPECT_TRUE(CFTErrorHelper::isSessionError(session));
    EXPECT_FALSE(CFTErrorHelper::isTokenError(session));
    EXPECT_TRUE(CFTErrorHelper::isTokenError(serverError("UC/AUTH_TOKEN_EXPIRED")));
    EXPECT_FALSE(CFTErrorHelper::isSessionError(serverError("UC/AUTH_TOKEN_EXPIRED")));
}

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override { MUPLogging::addLogger(logger_); }
    void TearDown() override { MUPLogging::removeLogger(logger_); }
    std::shared_ptr<cft_test::ReportLogger> logger_ = std::make_shared<cft_test::ReportLogger>();
};

TEST_F(ReportTest, JsonInFixedZoneWithSessionMasked) {
    plat::test::VirtualClockScope clock(1'700'004'600.0);  // 2023-11-14 23:30:00 UTC
    CFTContentSeviceUploadInfo info;
    info.tryTimes = 5;
    info.url = "http://dl.test/v0.1/x?a=1&session=secret-value";
    info.error = plat::Error::make("D", 3, "timed out");
    info.currentUid = 77;
    const auto json = plat::Json::parse(std::string_view(info.getUploadJsonString())).value();
    EXPECT_EQ(json["date"].asString(), "2023-11-15 07:30:00");
    EXPECT_EQ(json["try_times"].asInt(), 5);
    EXPECT_EQ(json["lastStatus"].asString(), "failure");
    EXPECT_EQ(json["uid"].asInt(), 77);
    EXPECT_EQ(json["url"].asString().find("secret-value"), std::string::npos);
    EXPECT_NE(json["url"].asString().find("session="), std::string::npos);
    EXPECT_EQ(json["exception"].asString(), "timed out");

    auto helper = CFTContentSeviceUploadHelper::sharedInstance();
    helper->setCurrentUid(9);
    helper->uploadLogWithTryTimes(2, "http://dl.test/f?session=abc", std::nullopt);
    ASSERT_TRUE(plat::test::runUntil([&] { return !logger_->records().empty(); }));
    const auto record = plat::Json::parse(std::string_view(logger_->records().front())).value();
    EXPECT_EQ(record["lastStatus"].asString(), "success");
    EXPECT_EQ(record["uid"].asInt(), 9);
    EXPECT_EQ(record["exception"].asString(), "");
}

}  // namespace
