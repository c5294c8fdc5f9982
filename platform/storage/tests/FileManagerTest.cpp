#include "plat/FileManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "support/TestHome.h"

namespace plat {
namespace {

class FileManagerTest : public test::TestHomeFixture {
protected:
    std::string at(const std::string& relative) const { return homePath() + "/" + relative; }

    template <class T>
    static void expectPosixError(const Result<T>& r, int code, const std::string& path) {
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().domain(), kPOSIXErrorDomain);
        EXPECT_EQ(r.error().code(), code);
        EXPECT_EQ(r.error().userInfo()[kFilePathErrorKey].asString(), path);
        EXPECT_NE(r.error().localizedDescription().find(path), std::string::npos);
    }
};

TEST_F(FileManagerTest, WriteReadAppend) {
    std::string path = at("notes.txt");
    ASSERT_TRUE(FileManager::writeFile(path, std::string_view("first\n")));
    ASSERT_TRUE(FileManager::appendToFile(path, "second\n"));
    EXPECT_EQ(*FileManager::readTextFile(path), "first\nsecond\n");

    ASSERT_TRUE(FileManager::writeFile(path, std::string_view("replaced")));
    EXPECT_EQ(*FileManager::readTextFile(path), "replaced");

    // Binary content with NUL bytes survives, in both write modes.
    Data bytes = {0, 1, 2, 0, 255};
    for (bool atomic : {true, false}) {
        ASSERT_TRUE(FileManager::writeFile(path, bytes, WriteOptions{.atomic = atomic}));
        EXPECT_EQ(*FileManager::readFile(path), bytes);
    }

    ASSERT_TRUE(FileManager::appendToFile(at("fresh.log"), "x"));
    EXPECT_EQ(*FileManager::readTextFile(at("fresh.log")), "x");
}

TEST_F(FileManagerTest, AtomicWriteLeavesOnlyTheTargetWithItsMode) {
    std::string path = at("secret.bin");
    ASSERT_TRUE(FileManager::writeFile(path, std::string_view("old")));
    ASSERT_TRUE(
        FileManager::writeFile(path, std::string_view("new"), WriteOptions{.atomic = true, .permissions = 0600}));
    auto names = FileManager::contentsOfDirectory(homePath());
    ASSERT_TRUE(names);
    EXPECT_EQ(*names, std::vector<std::string>{"secret.bin"});
    EXPECT_EQ(FileManager::attributes(path)->permissions, 0600u);
}

TEST_F(FileManagerTest, ErrorsNameThePath) {
    expectPosixError(FileManager::readFile(at("missing")), ENOENT, at("missing"));
    expectPosixError(FileManager::remove(at("missing")), ENOENT, at("missing"));
    expectPosixError(FileManager::writeFile(at("no/such/folder/f"), std::string_view("x")), ENOENT,
                     at("no/such/folder/f"));
    expectPosixError(FileManager::createDirectory(at("a/b"), false), ENOENT, at("a/b"));

    ASSERT_TRUE(FileManager::writeFile(at("file"), std::string_view("x")));
    EXPECT_FALSE(FileManager::createDirectory(at("file")));
    EXPECT_FALSE(FileManager::createDirectory(at("file/sub")));
    expectPosixError(FileManager::readFile(homePath()), EISDIR, homePath());
}

TEST_F(FileManagerTest, CreateDirectory) {
    ASSERT_TRUE(FileManager::createDirectory(at("a/b/c")));
    EXPECT_TRUE(FileManager::isDirectory(at("a/b/c")));
    EXPECT_TRUE(FileManager::createDirectory(at("a/b/c")));  // existing folder: success
    expectPosixError(FileManager::createDirectory(at("a/b/c"), false), EEXIST, at("a/b/c"));
}

TEST_F(FileManagerTest, MoveCopyRemoveTrees) {
    ASSERT_TRUE(FileManager::createDirectory(at("tree/sub")));
    ASSERT_TRUE(FileManager::writeFile(at("tree/sub/f.txt"), std::string_view("content")));
    ASSERT_EQ(::symlink("sub/f.txt", at("tree/link").c_str()), 0);

    ASSERT_TRUE(FileManager::copy(at("tree"), at("copy")));
    EXPECT_EQ(*FileManager::readTextFile(at("copy/sub/f.txt")), "content");
    EXPECT_EQ(FileManager::attributes(at("copy/link"))->type, FileAttributes::Type::SymbolicLink);
    expectPosixError(FileManager::copy(at("tree"), at("copy")), EEXIST, at("copy"));

    ASSERT_TRUE(FileManager::move(at("copy"), at("moved")));
    EXPECT_FALSE(FileManager::exists(at("copy")));
    EXPECT_EQ(*FileManager::readTextFile(at("moved/link")), "content");
    expectPosixError(FileManager::move(at("tree"), at("moved")), EEXIST, at("moved"));
    expectPosixError(FileManager::move(at("nothing"), at("x")), ENOENT, at("nothing"));

    ASSERT_TRUE(FileManager::remove(at("moved")));
    ASSERT_TRUE(FileManager::remove(at("tree/link")));  // the link, not its target
    EXPECT_TRUE(FileManager::exists(at("tree/sub/f.txt")));
    EXPECT_EQ(*FileManager::contentsOfDirectory(homePath()), std::vector<std::string>{"tree"});
}

TEST_F(FileManagerTest, ContentsAndAttributes) {
    for (const char* name : {"b", "a", "c"}) ASSERT_TRUE(FileManager::writeFile(at(name), std::string_view("12345")));
    ASSERT_TRUE(FileManager::createDirectory(at("d")));
    EXPECT_EQ(*FileManager::contentsOfDirectory(homePath()), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_FALSE(FileManager::contentsOfDirectory(at("a")));

    auto file = FileManager::attributes(at("a"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->type, FileAttributes::Type::Regular);
    EXPECT_EQ(file->size, 5u);
    EXPECT_EQ(FileManager::attributes(at("d"))->type, FileAttributes::Type::Directory);

    Date when(1700000000.25);
    ASSERT_TRUE(FileManager::setModificationDate(at("a"), when));
    EXPECT_DOUBLE_EQ(FileManager::attributes(at("a"))->modificationDate.timeIntervalSince1970(), 1700000000.25);
    struct stat st {};
    ASSERT_EQ(::stat(at("a").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1700000000);
}

}  // namespace
}  // namespace plat
