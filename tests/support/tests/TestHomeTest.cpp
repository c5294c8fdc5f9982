#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "plat/Keychain.h"
#include "plat/Sandbox.h"
#include "plat/UserDefaults.h"

namespace plat::test {
namespace {

namespace fs = std::filesystem;

TEST(TestHome, FreshFolderPerHomeRemovedAtTheEnd) {
    std::string first, second;
    {
        TestHome home;
        first = home.path();
        EXPECT_NE(first.find("TestHome_FreshFolderPerHomeRemovedAtTheEnd"), std::string::npos);
        EXPECT_EQ(Sandbox::home(), first);
        EXPECT_TRUE(fs::is_empty(first));
        ASSERT_TRUE(UserDefaults::standard()->setInteger(1, "seen"));
        ASSERT_TRUE(Keychain::shared()->set("svc", "acct", Data{1}));
    }
    EXPECT_FALSE(fs::exists(first));
    {
        TestHome home;
        second = home.path();
        EXPECT_NE(second, first);
        EXPECT_TRUE(UserDefaults::standard()->objectForKey("seen").isNil());  // nothing of the earlier home
        EXPECT_EQ(Keychain::shared()->read("svc", "acct").error().code(), Keychain::kItemNotFound);
    }
}

TEST(TestHome, KeptWhenAsked) {
    ::setenv("APP_KEEP_TEST_HOME", "1", 1);
    std::string path;
    {
        TestHome home;
        path = home.path();
    }
    ::unsetenv("APP_KEEP_TEST_HOME");
    EXPECT_TRUE(fs::is_directory(path));
    fs::remove_all(path);
}

class TestHomeFixtureTest : public TestHomeFixture {};

TEST_F(TestHomeFixtureTest, PointsTheSandboxAtItsHome) {
    EXPECT_EQ(Sandbox::documentsDirectory(), homePath() + "/Documents");
}

}  // namespace
}  // namespace plat::test
