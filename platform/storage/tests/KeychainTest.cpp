#include "plat/Keychain.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "ChildProcess.h"
#include "plat/FileManager.h"
#include "plat/Sandbox.h"
#include "support/TestHome.h"

namespace plat {
namespace {

const std::string kSecret = "correct horse battery staple 8c1f";

class KeychainTest : public test::TestHomeFixture {
protected:
    std::shared_ptr<Keychain> keychain = Keychain::shared();

    static mode_t modeOf(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    }
};

TEST_F(KeychainTest, ItemsByServiceAndAccount) {
    EXPECT_EQ(keychain->folder(), Sandbox::libraryDirectory() + "/Keychains");
    ASSERT_TRUE(keychain->add("mail", "ann", dataFromString("a1")));
    ASSERT_TRUE(keychain->add("mail", "bob", dataFromString("b1")));
    ASSERT_TRUE(keychain->add("chat", "ann", dataFromString("c1")));
    EXPECT_EQ(keychain->add("mail", "ann", dataFromString("again")).error().code(), Keychain::kDuplicateItem);

    EXPECT_EQ(stringFromData(*keychain->read("mail", "ann")), "a1");
    EXPECT_EQ(stringFromData(*keychain->read("chat", "ann")), "c1");
    EXPECT_EQ(*keychain->accounts("mail"), (std::vector<std::string>{"ann", "bob"}));
    EXPECT_TRUE(keychain->accounts("none")->empty());

    ASSERT_TRUE(keychain->update("mail", "ann", dataFromString("a2")));
    EXPECT_EQ(stringFromData(*keychain->read("mail", "ann")), "a2");
    EXPECT_EQ(keychain->update("mail", "carl", Data{1}).error().code(), Keychain::kItemNotFound);

    ASSERT_TRUE(keychain->set("mail", "carl", Data{0, 1, 2}));  // adds
    ASSERT_TRUE(keychain->set("mail", "carl", Data{3}));        // replaces
    EXPECT_EQ(*keychain->read("mail", "carl"), Data{3});
    ASSERT_TRUE(keychain->set("mail", "empty", Data{}));
    EXPECT_TRUE(keychain->read("mail", "empty")->empty());

    ASSERT_TRUE(keychain->remove("mail", "bob"));
    auto gone = keychain->read("mail", "bob");
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().domain(), Keychain::kErrorDomain);
    EXPECT_EQ(gone.error().code(), Keychain::kItemNotFound);
    EXPECT_EQ(keychain->remove("mail", "bob").error().code(), Keychain::kItemNotFound);
    EXPECT_EQ(*keychain->accounts("mail"), (std::vector<std::string>{"ann", "carl", "empty"}));
}

TEST_F(KeychainTest, FileHoldsNoSecretAndAnotherProcessReadsIt) {
    ASSERT_TRUE(keychain->add("com.example.session", "user-42", dataFromString(kSecret)));

    auto file = FileManager::readFile(keychain->filePath());
    ASSERT_TRUE(file);
    std::string raw = stringFromData(*file);
    EXPECT_EQ(raw.find(kSecret), std::string::npos);
    EXPECT_EQ(raw.find("user-42"), std::string::npos);  // item names are encrypted too
    EXPECT_EQ(raw.find(kSecret.substr(0, 8)), std::string::npos);
    EXPECT_EQ(modeOf(keychain->filePath()), 0600u);
    EXPECT_EQ(modeOf(keychain->keyFilePath()), 0600u);
    EXPECT_EQ(modeOf(keychain->folder()), 0700u);
    EXPECT_EQ(FileManager::attributes(keychain->keyFilePath())->size, 32u);

    auto child = storage_test::runChild("keychain-read", {homePath(), "com.example.session", "user-42"});
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_EQ(child.output, kSecret);
}

TEST_F(KeychainTest, EachWriteUsesAFreshNonce) {
    ASSERT_TRUE(keychain->set("s", "a", dataFromString("same")));
    auto first = FileManager::readFile(keychain->filePath());
    ASSERT_TRUE(keychain->set("s", "a", dataFromString("same")));
    auto second = FileManager::readFile(keychain->filePath());
    EXPECT_EQ(first->size(), second->size());
    EXPECT_NE(*first, *second);
}

TEST_F(KeychainTest, RefusesAlteredFilesAndAnOpenKey) {
    ASSERT_TRUE(keychain->add("s", "a", dataFromString(kSecret)));
    auto bytes = *FileManager::readFile(keychain->filePath());
    auto altered = bytes;
    altered[altered.size() / 2] ^= 0x01;
    ASSERT_TRUE(FileManager::writeFile(keychain->filePath(), altered));
    EXPECT_EQ(keychain->read("s", "a").error().code(), Keychain::kDecode);
    EXPECT_EQ(keychain->add("s", "b", Data{1}).error().code(), Keychain::kDecode);  // nothing overwritten
    ASSERT_TRUE(FileManager::writeFile(keychain->filePath(), bytes));
    EXPECT_TRUE(keychain->read("s", "a"));

    ASSERT_EQ(::chmod(keychain->keyFilePath().c_str(), 0644), 0);
    auto open = keychain->read("s", "a");
    ASSERT_FALSE(open);
    EXPECT_EQ(open.error().code(), Keychain::kParam);
    EXPECT_NE(open.error().localizedDescription().find("0600"), std::string::npos);
}

TEST_F(KeychainTest, ObjectsAndThreadsShareOneFile) {
    Keychain other(keychain->folder());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            Keychain& k = t % 2 ? other : *keychain;
            for (int i = 0; i < 10; ++i)
                EXPECT_TRUE(k.add("svc", "acct-" + std::to_string(t) + "-" + std::to_string(i), Data{1}));
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(keychain->accounts("svc")->size(), 40u);
    EXPECT_EQ(other.accounts("svc")->size(), 40u);
}

TEST_F(KeychainTest, KeyItemsByTheirAttributes) {
    const KeychainKeyQuery query{"RSA", dataFromString("com.example.publicKey"), "WhenUnlocked"};
    const Data keyBytes = dataFromString("0123456789abcdef-key-bytes-in-der");
    auto reference = keychain->addKey(query, KeychainKeyClass::Public, keyBytes);
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->size(), 16u);
    EXPECT_EQ(keychain->addKey(query, KeychainKeyClass::Private, keyBytes).error().code(), Keychain::kDuplicateItem);

    auto item = keychain->copyKey(query);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->keyData, keyBytes);
    EXPECT_EQ(item->keyClass, KeychainKeyClass::Public);
    EXPECT_EQ(item->persistentReference, *reference);
    for (auto other : {KeychainKeyQuery{"EC", query.applicationTag, "WhenUnlocked"},
                       KeychainKeyQuery{"RSA", dataFromString("com.example.privateKey"), "WhenUnlocked"},
                       KeychainKeyQuery{"RSA", query.applicationTag, "Always"}}) {
        EXPECT_EQ(keychain->copyKey(other).error().code(), Keychain::kItemNotFound);
    }
    // Key items live beside generic passwords, encrypted like them.
    ASSERT_TRUE(keychain->add("svc", "acct", dataFromString(kSecret)));
    EXPECT_EQ(keychain->accounts("svc")->size(), 1u);
    const Data file = FileManager::readFile(keychain->filePath()).value();
    const std::string stored(file.begin(), file.end());
    EXPECT_EQ(stored.find("key-bytes-in-der"), std::string::npos);
    EXPECT_EQ(stored.find("com.example.publicKey"), std::string::npos);

    // Another object on the same folder sees the item; deleting twice reports the second.
    Keychain other(keychain->folder());
    EXPECT_TRUE(other.copyKey(query));
    EXPECT_TRUE(other.deleteKeys(query));
    EXPECT_EQ(keychain->deleteKeys(query).error().code(), Keychain::kItemNotFound);
    EXPECT_EQ(keychain->copyKey(query).error().code(), Keychain::kItemNotFound);
    EXPECT_EQ(stringFromData(keychain->read("svc", "acct").value()), kSecret);
}
}  // namespace
}  // namespace plat
