// Resumable downloads against the loopback server: a cut download resumes
// with a Range request and ends byte for byte equal (checked with python's
// hashlib); a server that ignores the Range restarts the file; cancelling
// removes or keeps the partial file; a 416 answer never becomes the target;
// names from the URL or the caller never leave their folders.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "MUPFoundationNetworking/MUPDownloadRequestOperation.h"
#include "MUPFoundationProfiler/MUPSystemConsole.h"
#include "PythonPeer.h"
#include "plat/Digest.h"
#include "plat/FileManager.h"
#include "plat/Sandbox.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"
#include "support/TestServer.h"

namespace {

namespace fs = std::filesystem;
using Operation = std::shared_ptr<MUPDownloadRequestOperation>;

constexpr std::size_t kMiB = 1024 * 1024;

std::string pseudoRandomBytes(std::size_t size) {
    std::string out(size, '\0');
    std::uint32_t x = 2463534242u;
    for (auto& c : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x & 0xFF);
    }
    return out;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// SHA-256 of a file as python's hashlib reads it.
std::string pythonSha256(const std::string& path) {
    std::string out = plat::test::runPython(
        "import hashlib, sys\nprint(hashlib.sha256(open(sys.argv[1] + '', 'rb').read()).hexdigest(), end='')\n",
        readFile(path));
    return out;
}

struct Progress {
    std::uint64_t bytes = 0;
    std::int64_t totalRead = 0, expected = 0, fileSoFar = 0, whole = 0;
};

class DownloadTest : public plat::test::TestHomeFixture {
protected:
    void SetUp() override {
        MUPSystemConsole::setHandler([this](const std::string& text) {
            std::lock_guard<std::mutex> lock(mutex_);
            console_.push_back(text);
        });
        folder_ = plat::Sandbox::documentsDirectory() + "/downloads";
        ASSERT_TRUE(plat::FileManager::createDirectory(folder_, true).ok());
    }
    void TearDown() override { MUPSystemConsole::setHandler(nullptr); }

    std::string partialFor(const std::string& name) const {
        return plat::Sandbox::temporaryDirectory() + "/Incomplete/" + name;
    }

    // Starts the operation and runs the main loop until it finished and its
    // progress reports were delivered.
    void run(const Operation& op) {
        op->setProgressiveDownloadProgressBlock([this](const auto&, std::uint64_t bytes, std::int64_t totalRead,
                                                       std::int64_t expected, std::int64_t fileSoFar,
                                                       std::int64_t whole) {
            progress_.push_back({bytes, totalRead, expected, fileSoFar, whole});
        });
        op->start();
        ASSERT_TRUE(plat::test::runUntil([&] { return op->isFinished(); }, 60));
        plat::test::runPending();
    }

    Operation make(const std::string& path, bool resume = true, std::optional<std::string> identifier = std::nullopt) {
        return MUPDownloadRequestOperation::initWithRequest(plat::URLRequest(server_.url(path)), identifier, folder_,
                                                            resume);
    }

    void cutThenResume(bool honourRange);

    plat::test::TestServer server_;
    std::string folder_;
    std::vector<Progress> progress_;
    std::mutex mutex_;
    std::vector<std::string> console_;
};

// A first attempt cut after 2 MiB leaves a partial file; the second asks for
// the rest. With `honourRange` false the server answers the Range with 200.
void DownloadTest::cutThenResume(bool honourRange) {
    auto& server = server_;
    auto& progress = progress_;
    const std::string& folder = folder_;
    const std::string source = pseudoRandomBytes(5 * kMiB);
    plat::test::Resource resource;
    resource.content = source;
    resource.cutAfter = 2 * kMiB;
    resource.cutAnswers = 1;
    resource.honourRange = honourRange;
    server.serve("/big.bin", resource);
    const std::string target = folder + "/big.bin";

    auto first = make("/big.bin");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->targetPath(), target);
    run(first);
    ASSERT_TRUE(first->error());
    EXPECT_TRUE(first->responseObject().isNil());
    EXPECT_FALSE(fs::exists(target));
    const std::string partial = *first->tempPath();
    EXPECT_EQ(partial, plat::Sandbox::temporaryDirectory() + "/Incomplete/" +
                           MUPDownloadRequestOperation::md5StringForString(target));
    const std::uint64_t held = MUPDownloadRequestOperation::fileSizeForPath(partial);
    ASSERT_GT(held, 1u);
    ASSERT_LE(held, 2 * kMiB);
    EXPECT_EQ(readFile(partial), source.substr(0, held));

    progress.clear();
    auto second = make("/big.bin");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->request().valueForHTTPHeaderField("Range"), "bytes=" + std::to_string(held - 1) + "-");
    run(second);
    ASSERT_FALSE(second->error()) << second->error()->description();
    EXPECT_EQ(second->responseObject().asString(), target);
    EXPECT_EQ(server.lastRequest()->header("Range"), "bytes=" + std::to_string(held - 1) + "-");
    EXPECT_EQ(second->HTTPResponse()->statusCode(), honourRange ? 206 : 200);
    EXPECT_EQ(second->offsetContentLength(), honourRange ? static_cast<std::int64_t>(held - 1) : 0);
    EXPECT_EQ(pythonSha256(target),
              plat::Digest::hexString(plat::DigestAlgorithm::SHA256, plat::dataFromString(source)));
    EXPECT_FALSE(fs::exists(partial));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().fileSoFar, static_cast<std::int64_t>(source.size()));
    EXPECT_EQ(progress.back().whole, static_cast<std::int64_t>(source.size()));
}

TEST_F(DownloadTest, CutDownloadResumesWithRange) { cutThenResume(true); }

TEST_F(DownloadTest, ServerAnsweringTheRangeWith200RestartsFromZero) { cutThenResume(false); }

TEST_F(DownloadTest, CancelRemovesOrKeepsThePartialFile) {
    for (bool remove : {true, false}) {
        SCOPED_TRACE(remove ? "delete on cancel" : "keep on cancel");
        auto gate = server_.makeGate();
        server_.on("GET", "/held.bin", plat::test::Reply::bytes("never sent").heldBy(gate));
        server_.clearRequests();
        auto op = make("/held.bin");
        ASSERT_TRUE(op);
        op->setDeleteTempFileOnCancel(remove);
        const std::string partial = partialFor(MUPDownloadRequestOperation::md5StringForString(folder_ + "/held.bin"));
        EXPECT_EQ(op->tempPath(), partial);
        EXPECT_TRUE(fs::exists(partial));
        op->start();
        ASSERT_TRUE(server_.waitForRequests(1));
        op->cancel();
        ASSERT_TRUE(plat::test::runUntil([&] { return op->isFinished(); }, 30));
        EXPECT_TRUE(op->responseObject().isNil());
        EXPECT_EQ(fs::exists(partial), !remove);
        EXPECT_FALSE(fs::exists(folder_ + "/held.bin"));
        gate->release();
    }
}

TEST_F(DownloadTest, StalePartialFileAnswered416IsDiscardedNeverMoved) {
    const std::string source = pseudoRandomBytes(1000);
    plat::test::Resource resource;
    resource.content = source;
    server_.serve("/small.bin", resource);
    const std::string target = folder_ + "/small.bin";
    const std::string partial = partialFor(MUPDownloadRequestOperation::md5StringForString(target));
    ASSERT_TRUE(plat::FileManager::createDirectory(plat::Sandbox::temporaryDirectory() + "/Incomplete", true).ok());
    writeFile(partial, std::string(2000, 'x'));  // longer than the resource: not a prefix of it

    auto stale = make("/small.bin");
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->request().valueForHTTPHeaderField("Range"), "bytes=1999-");
    run(stale);
    EXPECT_EQ(stale->HTTPResponse()->statusCode(), 416);
    ASSERT_TRUE(stale->error());
    EXPECT_TRUE(stale->responseObject().isNil());
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(partial));

    auto fresh = make("/small.bin");
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->request().valueForHTTPHeaderField("Range"));
    run(fresh);
    EXPECT_EQ(fresh->responseObject().asString(), target);
    EXPECT_EQ(readFile(target), source);
}

TEST_F(DownloadTest, UnsafeNamesFallBackToDigestNamesInsideTheirFolders) {
    const std::string source = "payload";
    server_.onPattern("GET", ".*", plat::test::Reply::bytes(source));
    struct {
        const char* path;
        std::optional<std::string> identifier;
        const char* name;  // nullptr: the MD5 name of the URL
    } cases[] = {
        {"/files/..", std::nullopt, nullptr},     {"/files/%2E%2E", std::nullopt, nullptr},
        {"/files/.", std::nullopt, nullptr},      {"/a%2Fb", std::nullopt, "b"},  // the decoded path's last segment
        {"/ok.bin", std::string(".."), "ok.bin"}, {"/ok2.bin", std::string("a/b"), "ok2.bin"},
        {"/ok3.bin", std::string(""), "ok3.bin"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto op = make(c.path, false, c.identifier);
        ASSERT_TRUE(op);
        std::string expectedName =
            c.name ? c.name : MUPDownloadRequestOperation::md5StringForString(server_.url(c.path));
        EXPECT_EQ(op->targetPath(), folder_ + "/" + expectedName);
        // The partial file is named by the MD5 of the target when the identifier is unusable.
        EXPECT_EQ(op->tempPath(), partialFor(MUPDownloadRequestOperation::md5StringForString(op->targetPath())));
        run(op);
        ASSERT_FALSE(op->error()) << op->error()->description();
        EXPECT_EQ(op->responseObject().asString(), folder_ + "/" + expectedName);
        EXPECT_EQ(readFile(folder_ + "/" + expectedName), source);
    }
    // Nothing was written beside the download folder.
    for (const auto& entry : fs::directory_iterator(fs::path(folder_).parent_path())) {
        EXPECT_EQ(entry.path().string(), folder_);
    }
}

TEST_F(DownloadTest, FileIdentifierNamesThePartialFile) {
    server_.serve("/id.bin", plat::test::Resource{"content by id"});
    auto op = make("/id.bin", true, std::string("lesson-42"));
    ASSERT_TRUE(op);
    EXPECT_EQ(op->tempPath(), partialFor("lesson-42"));
    std::lock_guard<std::mutex> lock(mutex_);
    EXPECT_EQ(console_, std::vector<std::string>{partialFor("lesson-42")});
}

TEST_F(DownloadTest, WithoutResumeAnExistingPartialFileStartsOver) {
    const std::string source = pseudoRandomBytes(4000);
    server_.serve("/r.bin", plat::test::Resource{source});
    const std::string target = folder_ + "/r.bin";
    ASSERT_TRUE(plat::FileManager::createDirectory(plat::Sandbox::temporaryDirectory() + "/Incomplete", true).ok());
    writeFile(partialFor(MUPDownloadRequestOperation::md5StringForString(target)), std::string(1000, 'z'));
    auto op = make("/r.bin", false);
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->request().valueForHTTPHeaderField("Range"));
    run(op);
    EXPECT_FALSE(server_.lastRequest()->hasHeader("Range"));
    EXPECT_EQ(op->responseObject().asString(), target);
    EXPECT_EQ(readFile(target), source);
}

TEST_F(DownloadTest, ExistingTargetIsReplacedOnlyWhenAsked) {
    server_.serve("/t.bin", plat::test::Resource{"new content"});
    const std::string target = folder_ + "/t.bin";
    for (bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "overwrite" : "keep");
        writeFile(target, "old content");
        auto op = make("/t.bin", false);
        ASSERT_TRUE(op);
        op->setShouldOverwrite(overwrite);
        run(op);
        if (overwrite) {
            EXPECT_EQ(op->responseObject().asString(), target);
            EXPECT_FALSE(op->error());
            EXPECT_EQ(readFile(target), "new content");
        } else {
            EXPECT_TRUE(op->responseObject().isNil());
            EXPECT_TRUE(op->error());
            EXPECT_EQ(readFile(target), "old content");
            EXPECT_TRUE(fs::exists(*op->tempPath()));  // kept for a later attempt
        }
    }
}

TEST_F(DownloadTest, RejectedAnswerIsNotWritten) {
    server_.on("GET", "/missing.bin", plat::test::Reply::text("not here", 404));
    auto op = make("/missing.bin", true);
    ASSERT_TRUE(op);
    run(op);
    ASSERT_TRUE(op->error());
    EXPECT_TRUE(op->responseObject().isNil());
    EXPECT_EQ(MUPDownloadRequestOperation::fileSizeForPath(*op->tempPath()), 0u);
    EXPECT_FALSE(fs::exists(folder_ + "/missing.bin"));
}

// Any answer but 200/206 fails, whatever its body; with overwrite on (as the
// data-transfer downloader sets it) a good target file stays byte for byte.
TEST_F(DownloadTest, RefusedAnswerFailsAndLeavesTheTargetUnchanged) {
    struct Case {
        const char* name;
        plat::test::Reply reply;
        std::string body;
    };
    const std::string longBody = pseudoRandomBytes(3 * 64 * 1024);
    std::vector<Case> cases = {
        {"404 empty", plat::test::Reply::empty(404), ""},
        {"500 empty", plat::test::Reply::empty(500), ""},
        {"204 empty", plat::test::Reply::empty(204), ""},
        {"503 long body", plat::test::Reply::bytes(longBody), longBody},
    };
    cases[3].reply.status = 503;
    const std::string target = folder_ + "/good.bin";
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(target, "the good file");
        const std::string before = pythonSha256(target);
        server_.on("GET", "/good.bin", c.reply);
        auto op = make("/good.bin", false);
        ASSERT_TRUE(op);
        op->setShouldOverwrite(true);
        bool failed = false, succeeded = false;
        op->setCompletionBlockWithSuccess([&](const auto&, const plat::Value&) { succeeded = true; },
                                          [&](const auto&, const plat::Error&) { failed = true; });
        run(op);
        ASSERT_TRUE(plat::test::runUntil([&] { return failed || succeeded; }, 30));
        EXPECT_TRUE(failed);
        EXPECT_FALSE(succeeded);
        auto error = op->error();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), plat::kResponseSerializationErrorDomain);
        EXPECT_TRUE(op->responseObject().isNil());
        EXPECT_EQ(pythonSha256(target), before);
        // The error keeps the whole body (bounded), not its last chunk.
        const plat::Value* data = error->userInfo().find(plat::kResponseSerializationErrorDataKey);
        ASSERT_TRUE(data);
        EXPECT_EQ(plat::stringFromData(data->asData()), c.body);
        EXPECT_TRUE(progress_.empty());
    }
}

// Both progress blocks see every step; the last totals are the whole file.
TEST_F(DownloadTest, ProgressBlocksReachTheWholeSize) {
    const std::string source = pseudoRandomBytes(50000);
    server_.serve("/fifty.bin", plat::test::Resource{source});
    auto op = make("/fifty.bin", false);
    ASSERT_TRUE(op);
    std::vector<std::array<std::int64_t, 3>> steps;
    op->setDownloadProgressBlock([&](std::uint64_t bytes, std::int64_t total, std::int64_t expected) {
        steps.push_back({static_cast<std::int64_t>(bytes), total, expected});
    });
    run(op);
    EXPECT_EQ(op->responseObject().asString(), folder_ + "/fifty.bin");
    ASSERT_FALSE(steps.empty());
    std::int64_t sum = 0;
    for (const auto& step : steps) sum += step[0];
    EXPECT_EQ(sum, 50000);
    EXPECT_EQ(steps.back()[1], 50000);
    EXPECT_EQ(steps.back()[2], 50000);
    ASSERT_FALSE(progress_.empty());
    EXPECT_EQ(progress_.back().fileSoFar, 50000);
}

TEST_F(DownloadTest, PauseAndResumeAskForTheRest) {
    const std::string source = pseudoRandomBytes(3000);
    const std::string target = folder_ + "/p.bin";
    ASSERT_TRUE(plat::FileManager::createDirectory(plat::Sandbox::temporaryDirectory() + "/Incomplete", true).ok());
    const std::string partial = partialFor(MUPDownloadRequestOperation::md5StringForString(target));
    writeFile(partial, source.substr(0, 1000));

    auto gate = server_.makeGate();
    plat::test::Resource resource;
    resource.content = source;
    server_.on("GET", "/p.bin", [&](const plat::test::RecordedRequest& request) {
        auto reply = resource.answer(request, 0);
        // The first request's answer waits until the pause. Chosen by arrival order: under load
        // the second request's handler can run before the first one's.
        if (request.index == 0) reply.heldBy(gate);
        return reply;
    });
    auto op = make("/p.bin", true);
    ASSERT_TRUE(op);
    op->start();
    ASSERT_TRUE(server_.waitForRequests(1));
    op->pause();
    EXPECT_TRUE(op->isPaused());
    EXPECT_FALSE(op->isFinished());
    EXPECT_EQ(op->request().valueForHTTPHeaderField("Range"), "bytes=999-");
    op->resume();
    ASSERT_TRUE(plat::test::runUntil([&] { return op->isFinished(); }, 30));
    gate->release();
    EXPECT_EQ(op->responseObject().asString(), target);
    EXPECT_EQ(readFile(target), source);
    auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].header("Range"), "bytes=999-");
}

TEST(DownloadHelpersTest, DigestAndSizes) {
    EXPECT_EQ(MUPDownloadRequestOperation::md5StringForString(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(MUPDownloadRequestOperation::md5StringForString("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(MUPDownloadRequestOperation::fileSizeForPath("/nonexistent/file"), 0u);
}

}  // namespace
