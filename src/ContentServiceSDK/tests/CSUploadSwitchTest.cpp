#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>

#include "ContentServiceSDK/CSDentryUpload.h"
#include "ContentServiceSDK/CSErrorCode.h"
#include "DetourPeerFixture.h"

namespace {

using namespace detour_test;
using Kinds = std::vector<std::string>;

class CSUploadSwitchTest : public DetourPeerFixture {};

// The switch by direct mode over bytes in memory: what reaches the content
// service and the store, and what the caller gets back.
TEST_F(CSUploadSwitchTest, DirectModeChoosesTheContentServiceOrTheStore) {
    const auto content = patterned(4096, 3);
    const plat::Data empty;
    struct Case {
        std::string label;
        const plat::Data* data;
        std::string service;
        int direct;
        std::string session;
        std::function<void(CSDentry&)> change;
        bool entry;
        bool parameterError;
        bool storeUsed;
        Kinds asked;
    } cases[] = {
        {"no data", nullptr, "docs", 0, "s-1", [](CSDentry&) {}, false, true, false, {}},
        {"no data, detour", nullptr, "docs", 1, "s-1", [](CSDentry&) {}, false, true, false, {}},
        {"content service", &content, "", 0, "s-1", [](CSDentry&) {}, true, false, false, {"upload"}},
        {"content service ignores the name",
         &content,
         "ali-docs",
         0,
         "s-1",
         [](CSDentry&) {},
         true,
         false,
         false,
         {"upload"}},
        {"content service by entry id",
         &content,
         "",
         0,
         "s-1",
         [](CSDentry& e) {
             e.dentryId = "d-9";
             e.name.clear();
             e.path.clear();
         },
         true,
         false,
         false,
         {"upload"}},
        {"content service refuses scope 2",
         &content,
         "",
         0,
         "s-1",
         [](CSDentry& e) { e.scope = 2; },
         false,
         true,
         false,
         {}},
        {"content service needs content", &empty, "", 0, "s-1", [](CSDentry&) {}, false, true, false, {}},
        {"store", &content, "docs", 1, "s-1", [](CSDentry&) {}, true, false, true, {"service", "start", "valid"}},
        {"store sends scope 2 unchecked",
         &content,
         "docs",
         1,
         "s-1",
         [](CSDentry& e) { e.scope = 2; },
         true,
         false,
         true,
         {"start", "valid"}},
        {"store by parent id",
         &content,
         "docs",
         1,
         "s-1",
         [](CSDentry& e) {
             e.path.clear();
             e.parentId = "p-1";
         },
         true,
         false,
         true,
         {"start", "valid"}},
        {"platform without adapter",
         &content,
         "ali-docs",
         1,
         "s-1",
         [](CSDentry&) {},
         false,
         false,
         false,
         {"service"}},
        {"store needs the service name", &content, "", 1, "s-1", [](CSDentry&) {}, false, true, false, {}},
        {"store needs the session", &content, "docs", 1, "", [](CSDentry&) {}, false, true, false, {}},
        {"store needs content", &empty, "docs", 1, "s-1", [](CSDentry&) {}, false, true, false, {}},
        {"store needs a name", &content, "docs", 1, "s-1", [](CSDentry& e) { e.name.clear(); }, false, true, false, {}},
        {"store needs a place",
         &content,
         "docs",
         1,
         "s-1",
         [](CSDentry& e) { e.path.clear(); },
         false,
         true,
         false,
         {}},
        {"store ignores an entry id",
         &content,
         "docs",
         1,
         "s-1",
         [](CSDentry& e) {
             e.dentryId = "d-9";
             e.path.clear();
         },
         false,
         true,
         false,
         {}},
        {"mode 2", &content, "docs", 2, "s-1", [](CSDentry&) {}, false, true, false, {}},
        {"negative mode", &content, "", -1, "s-1", [](CSDentry&) {}, false, true, false, {}},
    };
    for (const auto& c : cases) {
        auto entry = target("w.bin");
        c.change(*entry);
        const auto storeRequests = logOf(s3_.base()).size();
        const auto asked = serviceKinds().size();
        plat::Error error = plat::Error::make("untouched", 1, "");
        std::atomic<int> progressCalls{0};
        std::shared_ptr<CSDentry> result;
        offMain([&] {
            result = CSDentryUpload::uploadWithData(
                *entry, c.data, nullptr, c.session, [&](std::uint64_t, std::int64_t, std::int64_t) { ++progressCalls; },
                c.service, c.direct, &error);
        });
        EXPECT_EQ(result != nullptr, c.entry) << c.label;
        if (c.parameterError) {
            EXPECT_EQ(error.domain(), CSErrorDomain) << c.label;
            EXPECT_EQ(error.code(), 0) << c.label;
            EXPECT_EQ(error.localizedDescription(), "参数错误！") << c.label;
        } else {
            EXPECT_EQ(error.domain(), "untouched") << c.label;
        }
        EXPECT_EQ(progressCalls.load(), 0) << c.label;
        EXPECT_EQ(logOf(s3_.base()).size() > storeRequests, c.storeUsed) << c.label;
        EXPECT_EQ(serviceKindsSince(asked), c.asked) << c.label;
    }
}

// Mode 0 sends the single-request form to the content service: the fields,
// the session and the content itself.
TEST_F(CSUploadSwitchTest, ContentServiceModeSendsTheSingleRequestForm) {
    const auto content = patterned(70000, 8);
    auto extend = std::make_shared<CSExtendUploadData>();
    extend->infoJson = plat::Dictionary{{"k", "v"}};
    auto entry = target("m.bin");
    entry->otherName = "shown";
    std::shared_ptr<CSDentry> result;
    plat::Error error;
    offMain([&] { result = CSDentryUpload::uploadWithData(*entry, &content, extend, "s&1", {}, "docs", 0, &error); });
    ASSERT_TRUE(result) << error.localizedDescription();
    EXPECT_TRUE(result->uploadSuccess);
    ASSERT_TRUE(result->inode);
    EXPECT_EQ(result->inode->md5, md5Of(content));
    const auto log = logOf(content_.base());
    ASSERT_EQ(log.size(), 1u);
    const auto& sent = log[0];
    EXPECT_EQ(sent["kind"].asString(), "upload");
    EXPECT_EQ(sent["query"]["session"].asString(), "s&1");
    EXPECT_TRUE(sent["query"]["direct"].isNil());
    EXPECT_EQ(sent["fields"]["path"].asString(), "/docs/m.bin");
    EXPECT_EQ(sent["fields"]["name"].asString(), "m.bin");
    EXPECT_EQ(sent["fields"]["otherName"].asString(), "shown");
    EXPECT_EQ(sent["fields"]["scope"].asString(), "1");
    EXPECT_EQ(plat::Json::parse(sent["fields"]["infoJson"].asString()).value(),
              plat::Value(plat::Dictionary{{"k", "v"}}));
    EXPECT_TRUE(sent["fields"]["serviceName"].isNil());
    EXPECT_EQ(sent["fields"]["file"]["size"].asInt(), 70000);
}

// The file form: mode 0 streams the file to the content service, mode 1
// stores it on the platform; an unreadable path is the parameter error.
TEST_F(CSUploadSwitchTest, FileFormReadsTheFileForEitherMode) {
    const auto content = patterned(kPart + 10, 4);
    const std::string file = homePath() + "/big.bin";
    ASSERT_TRUE(plat::FileManager::writeFile(file, content));
    struct Case {
        std::string path;
        int direct;
        bool entry;
        Kinds asked;
    } cases[] = {{file, 0, true, {"upload"}},
                 {file, 1, true, {"service", "start", "part", "part", "complete", "valid"}},
                 {"", 0, false, {}},
                 {homePath() + "/missing.bin", 1, false, {}},
                 {homePath(), 0, false, {}}};
    for (const auto& c : cases) {
        const auto asked = serviceKinds().size();
        plat::Error error;
        std::shared_ptr<CSDentry> result;
        offMain([&] {
            result = CSDentryUpload::upload(*target("big.bin"), c.path, nullptr, "s-1", {}, "docs", c.direct, &error);
        });
        EXPECT_EQ(result != nullptr, c.entry) << c.path << " " << c.direct;
        if (!c.entry) {
            EXPECT_EQ(error.domain(), CSErrorDomain) << c.path;
        }
        EXPECT_EQ(serviceKindsSince(asked), c.asked) << c.path << " " << c.direct;
    }
    EXPECT_EQ(stored(content, "big.bin"), md5Of(content));
    for (const auto& e : logOf(content_.base())) {
        if (e["kind"].asString() == "upload") {
            EXPECT_EQ(e["fields"]["file"]["md5"].asString(), md5Of(content));
        }
    }
}

}  // namespace
