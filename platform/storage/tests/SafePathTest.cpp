#include "plat/SafePath.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "plat/FileManager.h"
#include "support/TestHome.h"

namespace plat {
namespace {

TEST(SafePathNames, FileNameRule) {
    struct Case {
        std::string name;
        bool safe;
    };
    const Case cases[] = {
        {"photo.jpg", true},
        {"中文 名字.txt", true},
        {".hidden", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"a\\b", false},
        {std::string("a\0b", 3), false},
        {"line\nbreak", false},
        {std::string(255, 'x'), true},
        {std::string(256, 'x'), false},
    };
    for (const auto& c : cases) EXPECT_EQ(SafePath::isSafeFileName(c.name), c.safe) << c.name;
    EXPECT_FALSE(SafePath::isSafeFileName("abcdef", 5));
}

TEST(SafePathNames, DigestAndExtension) {
    EXPECT_TRUE(SafePath::isDigestName("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_TRUE(SafePath::isDigestName("D41D8CD98F00B204E9800998ECF8427E"));
    EXPECT_FALSE(SafePath::isDigestName("d41d8cd98f00b204e9800998ecf8427"));   // 31
    EXPECT_FALSE(SafePath::isDigestName("d41d8cd98f00b204e9800998ecf8427g"));  // not hex
    EXPECT_TRUE(SafePath::isSafeExtension("amr"));
    EXPECT_TRUE(SafePath::isSafeExtension("0123456789"));
    EXPECT_FALSE(SafePath::isSafeExtension(""));
    EXPECT_FALSE(SafePath::isSafeExtension("01234567890"));
    EXPECT_FALSE(SafePath::isSafeExtension(".amr"));
    EXPECT_FALSE(SafePath::isSafeExtension("a/b"));
}

class SafePathJoin : public test::TestHomeFixture {
protected:
    void SetUp() override {
        root = homePath() + "/root";
        outside = homePath() + "/outside";
        ASSERT_TRUE(FileManager::createDirectory(root + "/inner"));
        ASSERT_TRUE(FileManager::createDirectory(outside));
    }
    void link(const std::string& target, const std::string& at) { ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0); }

    std::string root;
    std::string outside;
};

TEST_F(SafePathJoin, AcceptsPlainRelativePaths) {
    struct Case {
        std::string relative;
        std::string expected;  // below root
    };
    const Case cases[] = {
        {"a.txt", "/a.txt"},
        {"inner/a.txt", "/inner/a.txt"},
        {"./inner//a.txt", "/inner/a.txt"},
        {"inner/", "/inner"},
        {"", ""},
        {"not/yet/made.txt", "/not/yet/made.txt"},
    };
    for (const auto& c : cases) {
        auto joined = SafePath::join(root, c.relative);
        ASSERT_TRUE(joined) << c.relative << ": " << joined.error().localizedDescription();
        EXPECT_EQ(*joined, root + c.expected) << c.relative;
    }
    auto trailing = SafePath::join(root + "/", "a");
    ASSERT_TRUE(trailing);
    EXPECT_EQ(*trailing, root + "/a");
}

TEST_F(SafePathJoin, RefusesEscapes) {
    const std::string cases[] = {
        "..",          "../outside/x", "inner/../../outside",
        "inner/..",  // any ".." is refused, even one that stays inside
        "/etc/passwd", "//etc/passwd", "inner\\..\\x",        std::string("a\0/../x", 7),
    };
    for (const auto& relative : cases) {
        auto joined = SafePath::join(root, relative);
        EXPECT_FALSE(joined) << relative;
        EXPECT_EQ(joined.error().domain(), kPOSIXErrorDomain);
    }
    EXPECT_FALSE(SafePath::join("", "a"));
}

TEST_F(SafePathJoin, FollowsLinks) {
    link(outside, root + "/out");                    // to a folder outside
    link(outside + "/missing", root + "/dangling");  // dangling, would create a file outside
    link("../outside", root + "/relative-out");      // relative, outside
    link("inner", root + "/in");                     // relative, inside
    link(root + "/inner", root + "/absolute-in");    // absolute, inside
    link("loop", root + "/loop");                    // to itself

    EXPECT_FALSE(SafePath::join(root, "out/x.txt"));
    EXPECT_FALSE(SafePath::join(root, "out"));
    EXPECT_FALSE(SafePath::join(root, "dangling"));
    EXPECT_FALSE(SafePath::join(root, "relative-out/x"));
    EXPECT_FALSE(SafePath::join(root, "loop/x"));
    auto in = SafePath::join(root, "in/x.txt");
    ASSERT_TRUE(in);
    EXPECT_EQ(*in, root + "/in/x.txt");  // the answer keeps the caller's spelling
    EXPECT_TRUE(SafePath::join(root, "absolute-in/x.txt"));
}

TEST_F(SafePathJoin, RootBehindALink) {
    link(root, homePath() + "/root-link");
    auto joined = SafePath::join(homePath() + "/root-link", "inner/a");
    ASSERT_TRUE(joined);
    EXPECT_EQ(*joined, homePath() + "/root-link/inner/a");
}

TEST_F(SafePathJoin, IsWithin) {
    link(outside, root + "/out");
    EXPECT_TRUE(SafePath::isWithin(root, root));
    EXPECT_TRUE(SafePath::isWithin(root, root + "/inner/x"));
    EXPECT_TRUE(SafePath::isWithin(root, root + "/inner/../inner/x"));
    EXPECT_FALSE(SafePath::isWithin(root, root + "/../outside"));
    EXPECT_FALSE(SafePath::isWithin(root, root + "/out/x"));
    EXPECT_FALSE(SafePath::isWithin(root, root + "-sibling/x"));  // a prefix of the text is not enough
    EXPECT_FALSE(SafePath::isWithin(root, "inner/x"));            // relative paths are not accepted
}

}  // namespace
}  // namespace plat
