#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ContentServiceSDK/CSImageCache.h"
#include "ContentServiceSDK/CSImageLoaderManager.h"
#include "plat/NotificationCenter.h"
#include "plat/NotificationNames.h"
#include "plat/Bitmap.h"
#include "plat/Date.h"
#include "plat/FileManager.h"
#include "support/RunLoopPump.h"
#include "support/TestHome.h"

namespace {

constexpr double kDay = 24 * 3600.0;

class ImageCacheTest : public plat::test::TestHomeFixture {
protected:
    /// A 2 x 2 PNG of the given red.
    static plat::Data pngOf(std::uint8_t red) {
        auto bitmap = std::make_shared<plat::Bitmap>(2, 2, false);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) bitmap->setPixel(x, y, plat::Bitmap::premultiply(red, 0, 0, 255));
        return *plat::Image::imageWithBitmap(bitmap)->pngData();
    }
    /// kBlobSize bytes of `fill`: what the size rules count (they never decode).
    static constexpr std::size_t kBlobSize = 1000;
    static plat::Data blob(char fill) { return plat::dataFromString(std::string(kBlobSize, fill)); }
    /// Stores `bytes` under `key`, written `age` seconds ago.
    void storeAged(CSImageCache& cache, const std::string& key, const plat::Data& bytes, double age) {
        cache.storeImage(image_, bytes, key);
        ASSERT_TRUE(plat::FileManager::setModificationDate(CSImageCache::diskCachePath(key),
                                                           plat::Date::dateWithTimeIntervalSinceNow(-age)));
    }
    void store(CSImageCache& cache, const std::string& key, const plat::Data& bytes) {
        cache.storeImage(image_, bytes, key);
    }
    static bool onDisk(const std::string& key) { return plat::FileManager::exists(CSImageCache::diskCachePath(key)); }
    /// The folder's bytes, counted without the cache.
    static std::uintmax_t folderBytes() {
        std::uintmax_t total = 0;
        for (const auto& entry : std::filesystem::directory_iterator(CSImageCache::diskCacheDirectory()))
            total += entry.file_size();
        return total;
    }

    const std::shared_ptr<plat::Image> image_ = plat::Image::imageWithData(pngOf(200));
};

TEST_F(ImageCacheTest, ADiskFileOlderThanTheMaximumAgeMissesAndIsRemoved) {
    CSImageCache cache;
    const double maxAge = cache.limits().maxAge;
    EXPECT_EQ(maxAge, 7 * kDay);
    storeAged(cache, "fresh", pngOf(10), maxAge - 60);
    storeAged(cache, "stale", pngOf(20), maxAge + 60);
    cache.clearMemory();

    EXPECT_TRUE(cache.imageFromCache("fresh"));
    EXPECT_FALSE(cache.imageFromCache("stale"));
    EXPECT_FALSE(onDisk("stale"));
    EXPECT_TRUE(onDisk("fresh"));
}

TEST_F(ImageCacheTest, PassingTheSizeCapEvictsTheOldestWrittenFirst) {
    const plat::Data a = blob('a'), b = blob('b'), c = blob('c'), d = blob('d');
    CSImageCache cache(CSImageDiskCacheLimits{30 * kDay, 3 * kBlobSize});
    // Written oldest first: b, then a, then c (the order of the keys does not count).
    storeAged(cache, "a", a, 2 * kDay);
    storeAged(cache, "b", b, 3 * kDay);
    storeAged(cache, "c", c, 1 * kDay);
    EXPECT_EQ(folderBytes(), 3 * kBlobSize);  // at the cap: nothing goes

    store(cache, "d", d);
    EXPECT_FALSE(onDisk("b"));
    for (const char* key : {"a", "c", "d"}) EXPECT_TRUE(onDisk(key)) << key;
    EXPECT_EQ(folderBytes(), 3 * kBlobSize);
    EXPECT_EQ(cache.diskSize(), folderBytes());

    // Replacing a key's bytes does not count it twice.
    store(cache, "a", a);
    for (const char* key : {"a", "c", "d"}) EXPECT_TRUE(onDisk(key)) << key;
}

TEST_F(ImageCacheTest, TheCapCoversFilesOtherCachesWroteAndCleaningDropsExpiredFilesFirst) {
    const plat::Data a = blob('a'), b = blob('b'), c = blob('c'), d = blob('d');
    {
        CSImageCache earlier;
        storeAged(earlier, "expired", a, 8 * kDay);
        storeAged(earlier, "old", b, 3 * kDay);
        storeAged(earlier, "new", c, 1 * kDay);
    }
    CSImageCache cache(CSImageDiskCacheLimits{7 * kDay, 2 * kBlobSize});
    // Dropping the expired file alone brings the folder under the cap.
    EXPECT_EQ(cache.cleanDisk(), 2 * kBlobSize);
    EXPECT_FALSE(onDisk("expired"));
    EXPECT_TRUE(onDisk("old"));

    store(cache, "latest", d);
    EXPECT_FALSE(onDisk("old"));
    EXPECT_TRUE(onDisk("new"));
    EXPECT_TRUE(onDisk("latest"));
    EXPECT_EQ(folderBytes(), 2 * kBlobSize);
}

TEST_F(ImageCacheTest, TheLoadersCacheDropsExpiredFilesWhenTheApplicationEntersTheBackground) {
    auto& cache = CSImageLoaderManager::sharedManager()->imageCache();
    storeAged(cache, "expired", blob('e'), cache.limits().maxAge + 60);
    storeAged(cache, "fresh", blob('f'), 60);
    plat::NotificationCenter::defaultCenter().post(plat::kApplicationDidEnterBackgroundNotification);
    EXPECT_TRUE(plat::test::runUntil([] { return !onDisk("expired"); }, 60));
    EXPECT_TRUE(onDisk("fresh"));
}

}  // namespace
