#include "plat/KeyedArchive.h"

#include <gtest/gtest.h>

#include "plat/PropertyList.h"

namespace plat {
namespace {

TEST(KeyedArchiveTest, EntriesOfEveryKindReadBack) {
    KeyedArchiver archiver("Sample");
    archiver.encodeInteger("count", -7);
    archiver.encodeBool("flag", true);
    archiver.encodeObject("text", Value("héllo"));
    archiver.encodeObject("same", Value("héllo"));
    archiver.encodeObject("number", Value(2.5));
    archiver.encodeObject("nothing", Value());
    archiver.encodeObject("list", Value::array({Value("a"), Value(1), Value::dictionary({{"k", Value("v")}})}));
    auto bytes = archiver.archivedData();
    ASSERT_TRUE(bytes);

    auto list = PropertyList::read(*bytes).value();
    EXPECT_EQ(list["$archiver"].asString(), "NSKeyedArchiver");
    EXPECT_EQ(list["$version"].asInt(), 100000);
    EXPECT_EQ(list["$objects"][0].asString(), "$null");

    auto reader = KeyedUnarchiver::initForReadingWithData(*bytes);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->className(), "Sample");
    EXPECT_EQ(reader->decodeInteger("count"), -7);
    EXPECT_TRUE(reader->decodeBool("flag"));
    EXPECT_EQ(reader->decodeObject("text").asString(), "héllo");
    EXPECT_EQ(reader->decodeObject("same").asString(), "héllo");
    EXPECT_DOUBLE_EQ(reader->decodeObject("number").asDouble(), 2.5);
    EXPECT_TRUE(reader->containsValueForKey("nothing"));
    EXPECT_TRUE(reader->decodeObject("nothing").isNil());
    EXPECT_FALSE(reader->containsValueForKey("missing"));
    EXPECT_EQ(reader->decodeInteger("missing"), 0);
    EXPECT_FALSE(reader->decodeBool("missing"));
    EXPECT_EQ(reader->decodeObject("list"),
              Value::array({Value("a"), Value(1), Value::dictionary({{"k", Value("v")}})}));
}

TEST(KeyedArchiveTest, BrokenLayoutsAreRefused) {
    for (const char* text :
         {"not a plist", "<plist version=\"1.0\"><dict><key>$archiver</key><string>Other</string></dict></plist>",
          "<plist version=\"1.0\"><dict><key>$archiver</key><string>NSKeyedArchiver</string>"
          "<key>$top</key><dict><key>root</key><dict><key>CF$UID</key><integer>9</integer>"
          "</dict></dict><key>$objects</key><array><string>$null</string></array></dict></plist>"}) {
        auto reader = KeyedUnarchiver::initForReadingWithData(text);
        ASSERT_FALSE(reader) << text;
        EXPECT_EQ(reader.error().code(), 4864);
    }
}

}  // namespace
}  // namespace plat
