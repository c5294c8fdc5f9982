#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "../../../platform/core/tests/PythonPeer.h"
#include "MUPFoundation/MUPCacheContent.h"
#include "MUPFoundation/MUPCacheManager.h"
#include "plat/Clock.h"
#include "plat/Exception.h"
#include "plat/MainThread.h"
#include "plat/Sandbox.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"

namespace {

namespace fs = std::filesystem;
using plat::test::runUntil;

std::shared_ptr<MUPCacheContent> entry(plat::Value object, std::optional<double> expiresIn = std::nullopt) {
    std::optional<plat::Date> expires;
    if (expiresIn) expires = plat::Date::now().dateByAddingTimeInterval(*expiresIn);
    return MUPCacheContent::cacheContentWithObject(std::move(object), "https://example.com/a", expires);
}

class CacheFixture : public plat::test::TestHomeFixture {
protected:
    ~CacheFixture() override { MUPCacheManager::resetSharedInstance(); }

    // What an asynchronous operation reported.
    struct Report {
        bool done = false;
        bool onMain = false;
        std::string key;
        plat::Value object;
        MUPCacheType type = MUPCacheType::None;
        std::optional<plat::Error> error;
    };

    MUPCacheManager::ObjectCompletion recordInto(Report& report) {
        return [&report](MUPCacheManager&, const std::string& key, const plat::Value& object, MUPCacheType type,
                         const std::optional<plat::Error>& error) {
            report = {true, plat::MainThread::isCurrent(), key, object, type, error};
        };
    }

    Report await(const std::function<void(MUPCacheManager::ObjectCompletion)>& start) {
        Report report;
        start(recordInto(report));
        EXPECT_TRUE(runUntil([&] { return report.done; }));
        return report;
    }

    plat::test::VirtualClockScope clock_;
    plat::test::TempFolder folder_;
};

using MUPCacheLevelTests = CacheFixture;

TEST_F(MUPCacheLevelTests, NamesOfTheLevels) {
    for (const auto& ns : std::vector<std::optional<std::string>>{std::nullopt, std::string()}) {
        auto memory = MUPMemoryCache::initWithNamespace(ns);
        EXPECT_EQ(memory->name(), "Default");
        EXPECT_EQ(memory->cache()->name(), "MUPMemoryCache:mup.foundation.Default");
        EXPECT_EQ(memory->ioQueue()->label(), "mup.foundation.Default");
        EXPECT_EQ(memory->cache()->countLimit(), 200u);
    }
    auto named = MUPLocalCache::initWithNamespace(std::string("avatars"), std::nullopt);
    EXPECT_EQ(named->diskCachePath(), plat::Sandbox::cachesDirectory() + "/mup.foundation.LocalCache.avatars");
    auto unnamed = MUPLocalCache::initWithNamespace(std::nullopt, std::nullopt);
    EXPECT_EQ(unnamed->diskCachePath(), plat::Sandbox::cachesDirectory() + "/mup.foundation.LocalCache.(null)");
    auto rooted = MUPFileCache::initWithNamespace(std::string("x"), folder_.path().string());
    EXPECT_EQ(rooted->diskCachePath(), folder_.path().string());
    EXPECT_EQ(rooted->cache()->name(), "MUPFileCache:mup.foundation.x");
}

struct BareCache : MUPBaseCache {
    BareCache() : MUPBaseCache(std::nullopt) {}
};

TEST_F(MUPCacheLevelTests, BaseOperationsAreAbstract) {
    BareCache cache;
    try {
        cache.objectForKey("k", nullptr);
        FAIL() << "no exception";
    } catch (const plat::Exception& e) {
        EXPECT_EQ(e.name(), "NSInternalInconsistencyException");
        EXPECT_EQ(e.reason(), "你必须在子类中重写方法 objectForKey:error:");
    }
    EXPECT_THROW(cache.removeExpiredObjectsWithError(nullptr), plat::Exception);
    cache.trimToDate(plat::Date::now(), nullptr);  // does nothing
}

TEST_F(MUPCacheLevelTests, MemoryLevelExpiry) {
    auto memory = MUPMemoryCache::initWithNamespace(std::nullopt);
    struct Case {
        const char* key;
        std::optional<double> expiresIn;
        bool has;
        bool readable;
    };
    const std::vector<Case> cases = {
        {"past", -1, false, false},
        {"future", 60, true, true},
        {"undated", std::nullopt, false, true},
    };
    for (const auto& c : cases) ASSERT_TRUE(memory->setObject(plat::Value(entry(c.key, c.expiresIn)), c.key, nullptr));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(memory->hasObjectForKey(c.key), c.has);
        const auto object = memory->objectForKey(c.key, nullptr);
        EXPECT_EQ(object.isNil(), !c.readable);
        if (c.readable) {
            EXPECT_EQ(object.asString(), c.key);
        }
    }
    EXPECT_EQ(memory->cache()->count(), 2u) << "the expired entry went when it was read";

    plat::Clock::advance(61);
    EXPECT_FALSE(memory->hasObjectForKey("future"));
    EXPECT_TRUE(memory->removeExpiredObjectsWithError(nullptr));
    EXPECT_EQ(memory->cache()->count(), 1u);

    for (int i = 0; i < 201; ++i) memory->setObject(plat::Value(entry(i, 60)), "k" + std::to_string(i), nullptr);
    EXPECT_LE(memory->cache()->count(), 200u);
}

TEST_F(MUPCacheLevelTests, ContentEqualityCopyAndArchive) {
    auto a = MUPCacheContent::cacheContentWithObject(plat::Value("v"), "https://x/1", plat::Date(100));
    auto b = MUPCacheContent::cacheContentWithObject(plat::Value("v"), "https://x/1", plat::Date(100));
    EXPECT_TRUE(a->isEqual(*b));
    EXPECT_EQ(a->hash(), b->hash());
    b->setUrl("https://x/2");
    EXPECT_FALSE(a->isEqual(*b));
    auto copy = a->copy();
    EXPECT_NE(copy, a);
    EXPECT_TRUE(copy->isEqual(*a));
    auto decoded = MUPCacheContent::decode(plat::Value(a->encode()));
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->isEqual(*a));
    EXPECT_EQ(a->encode().keys(), (std::vector<std::string>{"expires", "object", "url"}));
}

TEST_F(MUPCacheLevelTests, FileLevelSurvivesARestartAndHonoursExpiry) {
    {
        auto disk = MUPFileCache::initWithNamespace(std::nullopt, folder_.path().string());
        ASSERT_TRUE(disk->setObject(plat::Value(entry(plat::Dictionary{{"name", "kxp"}})), "profile", nullptr));
        ASSERT_TRUE(disk->setObjectExpiresIn(plat::Value("soon"), "token", 10, nullptr));
    }
    auto disk = MUPFileCache::initWithNamespace(std::nullopt, folder_.path().string());
    EXPECT_EQ(disk->objectForKey("profile", nullptr)["name"].asString(), "kxp");
    EXPECT_TRUE(disk->hasObjectForKey("token"));
    const std::string tokenFile = folder_.file(MUPLocalCache::fileNameForKey("token"));
    EXPECT_TRUE(fs::exists(tokenFile));
    // The file name is the key's MD5, as python3's hashlib computes it.
    const auto md5 = plat::test::runPython(folder_, "import hashlib; print(hashlib.md5(b'token').hexdigest())");
    EXPECT_EQ(MUPLocalCache::fileNameForKey("token"), md5.output.substr(0, 32) + ".mupcache");

    plat::Clock::advance(11);
    EXPECT_FALSE(disk->hasObjectForKey("token"));
    EXPECT_TRUE(disk->objectForKey("token", nullptr).isNil());
    EXPECT_FALSE(fs::exists(tokenFile)) << "an expired entry is dropped when read";
}

TEST_F(MUPCacheLevelTests, ReadOnlyPathsAreReadButNeverWritten) {
    const std::string shipped = folder_.file("shipped");
    const std::string own = folder_.file("own");
    auto other = MUPFileCache::initWithNamespace(std::nullopt, shipped);
    ASSERT_TRUE(other->setObject(plat::Value("bundled"), "welcome", nullptr));

    auto disk = MUPFileCache::initWithNamespace(std::nullopt, own);
    disk->addReadOnlyCachePath(shipped);
    disk->addReadOnlyCachePath(shipped);
    disk->addReadOnlyCachePath("");
    EXPECT_EQ(disk->customPaths(), std::vector<std::string>{shipped});
    EXPECT_EQ(disk->objectForKey("welcome", nullptr).asString(), "bundled");
    EXPECT_TRUE(disk->removeObjectForKey("welcome", nullptr));
    EXPECT_TRUE(disk->removeAllObjectsWithError(nullptr));
    EXPECT_EQ(disk->objectForKey("welcome", nullptr).asString(), "bundled");

    ASSERT_TRUE(disk->setObject(plat::Value("mine"), "welcome", nullptr));
    EXPECT_EQ(disk->objectForKey("welcome", nullptr).asString(), "mine") << "own folder first";
    EXPECT_EQ(other->objectForKey("welcome", nullptr).asString(), "bundled");
}

TEST_F(MUPCacheLevelTests, RemovingAllKeepsFilesThatAreNotEntries) {
    auto disk = MUPFileCache::initWithNamespace(std::nullopt, folder_.path().string());
    plat::test::writeFile(folder_.file("notes.txt"), "someone else's");
    ASSERT_TRUE(disk->setObject(plat::Value(1), "a", nullptr));
    ASSERT_TRUE(disk->setObject(plat::Value(2), "b", nullptr));
    EXPECT_TRUE(disk->removeAllObjectsWithError(nullptr));
    EXPECT_FALSE(disk->hasObjectForKey("a"));
    EXPECT_TRUE(fs::exists(folder_.file("notes.txt")));
}

TEST_F(MUPCacheLevelTests, TrimRemovesWhatWasWrittenBefore) {
    auto disk = MUPFileCache::initWithNamespace(std::nullopt, folder_.path().string());
    ASSERT_TRUE(disk->setObject(plat::Value("old"), "old", nullptr));
    plat::Clock::advance(100);
    const plat::Date cut = plat::Date::now();
    plat::Clock::advance(1);
    ASSERT_TRUE(disk->setObject(plat::Value("new"), "new", nullptr));
    disk->trimToDate(cut, nullptr);
    EXPECT_FALSE(disk->hasObjectForKey("old"));
    EXPECT_TRUE(disk->hasObjectForKey("new"));
}

using MUPCacheManagerTests = CacheFixture;

TEST_F(MUPCacheManagerTests, SharedManagerStoresInTheCachesDirectory) {
    auto manager = MUPCacheManager::sharedInstance();
    EXPECT_EQ(manager, MUPCacheManager::sharedInstance());
    EXPECT_EQ(manager->localCache()->diskCachePath(), plat::Sandbox::cachesDirectory());
    EXPECT_EQ(manager->localCache()->className(), "MUPFileCache");
    EXPECT_EQ(manager->memoryCache()->cache()->name(), "MUPMemoryCache:mup.foundation.Default");
    EXPECT_EQ(manager->asyncOperationQueue()->label(), "mup.foundation.MUPCacheManager.Operation");
    EXPECT_EQ(manager->completionQueue(), plat::DispatchQueue::main());
}

TEST_F(MUPCacheManagerTests, MissingKeyCompletesOnTheMainThreadWithNotFound) {
    auto manager = MUPCacheManager::initWithNamespace(std::nullopt, folder_.path().string());
    const auto report = await([&](auto done) { manager->objectForKey("absent", done); });
    EXPECT_TRUE(report.onMain);
    EXPECT_EQ(report.key, "absent");
    EXPECT_TRUE(report.object.isNil());
    EXPECT_EQ(report.type, MUPCacheType::None);
    ASSERT_TRUE(report.error);
    EXPECT_EQ(report.error->domain(), "mup.foundation.cachemanager");
    EXPECT_EQ(report.error->code(), -1011);
    EXPECT_EQ(report.error->localizedDescription(), "query object failed(not found)");
}

TEST_F(MUPCacheManagerTests, FileLevelSurvivesARestartOfTheManager) {
    {
        auto manager = MUPCacheManager::initWithNamespace(std::string("feed"), folder_.path().string());
        const auto stored =
            await([&](auto done) { manager->setObject(plat::Value(entry("cached", 60)), "feed", done); });
        EXPECT_FALSE(stored.error);
        const auto found = await([&](auto done) { manager->objectForKey("feed", done); });
        EXPECT_EQ(found.type, MUPCacheType::Memory);
    }
    auto manager = MUPCacheManager::initWithNamespace(std::string("feed"), folder_.path().string());
    const auto found = await([&](auto done) { manager->objectForKey("feed", done); });
    EXPECT_EQ(found.type, MUPCacheType::Local);
    EXPECT_EQ(found.object.asString(), "cached");

    plat::Clock::advance(61);
    const auto expired = await([&](auto done) { manager->objectForKey("feed", done); });
    EXPECT_EQ(expired.type, MUPCacheType::None);
    EXPECT_EQ(expired.error->code(), -1011);
}

TEST_F(MUPCacheManagerTests, OptionsChooseTheLevels) {
    struct Case {
        std::int64_t options;
        bool inMemory;
        bool onDisk;
    };
    const std::vector<Case> cases = {{1, true, false}, {2, false, true}, {4, false, false}, {7, true, true}};
    auto manager = MUPCacheManager::initWithNamespace(std::nullopt, folder_.path().string());
    for (const auto& c : cases) {
        for (const bool async : {false, true}) {
            SCOPED_TRACE("options " + std::to_string(c.options) + (async ? " async" : " sync"));
            ASSERT_TRUE(manager->removeAllObjectsWithError(nullptr));
            const plat::Value value(entry("v", 60));
            if (async) {
                await([&](auto done) { manager->setObject(value, "k", c.options, done); });
            } else {
                EXPECT_TRUE(manager->setObject(value, "k", c.options, nullptr));
            }
            EXPECT_EQ(manager->memoryCache()->hasObjectForKey("k"), c.inMemory);
            EXPECT_EQ(manager->localCache()->hasObjectForKey("k"), c.onDisk);
            EXPECT_EQ(manager->hasObjectForKey("k"), c.inMemory || c.onDisk);
            EXPECT_EQ(manager->hasObjectForKey("k", c.options), c.inMemory || c.onDisk);

            // Removing with the same options takes it from exactly those levels.
            ASSERT_TRUE(manager->setObject(value, "k", nullptr));
            if (async) {
                await([&](auto done) { manager->removeObjectForKey("k", c.options, done); });
            } else {
                EXPECT_TRUE(manager->removeObjectForKey("k", c.options, nullptr));
            }
            EXPECT_EQ(manager->memoryCache()->hasObjectForKey("k"), !c.inMemory);
            EXPECT_EQ(manager->localCache()->hasObjectForKey("k"), !c.onDisk);
        }
    }
}

TEST_F(MUPCacheManagerTests, SynchronousSetAndRemoveAnswerTheLevelsResult) {
    plat::test::writeFile(folder_.file("blocker"), "a file where the cache folder should be");
    auto manager = MUPCacheManager::initWithNamespace(std::nullopt, folder_.file("blocker"));
    plat::Error error;
    EXPECT_FALSE(manager->setObject(plat::Value("v"), "k", &error));
    EXPECT_FALSE(error.domain().empty());
    EXPECT_TRUE(manager->setObject(plat::Value("v"), "k", MUPCacheOptionsMemory, nullptr));
    EXPECT_EQ(manager->objectForKey("k", nullptr).asString(), "v");

    auto good = MUPCacheManager::initWithNamespace(std::nullopt, folder_.path().string());
    struct Unarchivable : plat::Object {};
    EXPECT_FALSE(good->setObject(plat::Value(std::make_shared<Unarchivable>()), "obj", nullptr))
        << "the disk level stores property-list values only";
    EXPECT_TRUE(good->setObject(plat::Value("v"), "k", nullptr));
    EXPECT_TRUE(good->removeObjectForKey("k", nullptr));
    EXPECT_TRUE(good->objectForKey("k", nullptr).isNil());
    EXPECT_TRUE(good->trimToDate(plat::Date::now(), nullptr));
}

TEST_F(MUPCacheManagerTests, CompletionQueueAndTrim) {
    auto manager = MUPCacheManager::initWithNamespace(std::nullopt, folder_.path().string());
    auto queue = plat::DispatchQueue::makeSerial("test.completions");
    manager->setCompletionQueue(queue);
    std::atomic<bool> done{false};
    std::string label;
    manager->removeAllObjectsWithCompletion([&](MUPCacheManager&, const std::optional<plat::Error>& error) {
        label = plat::currentQueueLabel();
        done = !error;
    });
    EXPECT_TRUE(runUntil([&] { return done.load(); }));
    EXPECT_EQ(label, "test.completions");
    manager->setCompletionQueue(nullptr);

    ASSERT_TRUE(manager->setObject(plat::Value("old"), "old", MUPCacheOptionsLocal, nullptr));
    plat::Clock::advance(5);
    bool trimmed = false;
    manager->trimToDate(plat::Date::now(),
                        [&](MUPCacheManager&, const std::optional<plat::Error>& error) { trimmed = !error; });
    EXPECT_TRUE(runUntil([&] { return trimmed; }));
    EXPECT_FALSE(manager->hasObjectForKey("old"));
}

}  // namespace
