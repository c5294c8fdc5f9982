#include "plat/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "plat/FileManager.h"
#include "support/TestHome.h"

namespace plat {
namespace {

class SandboxTest : public test::TestHomeFixture {};

TEST_F(SandboxTest, RootsLieBelowTheHomeAndAreMadeOnDemand) {
    EXPECT_EQ(Sandbox::home(), homePath());
    struct Case {
        std::string (*root)();
        const char* relative;
    };
    const Case cases[] = {
        {&Sandbox::documentsDirectory, "/Documents"},   {&Sandbox::libraryDirectory, "/Library"},
        {&Sandbox::cachesDirectory, "/Library/Caches"}, {&Sandbox::preferencesDirectory, "/Library/Preferences"},
        {&Sandbox::temporaryDirectory, "/tmp"},
    };
    for (const auto& c : cases) {
        std::string expected = homePath() + c.relative;
        if (FileManager::exists(expected)) {
            ASSERT_TRUE(FileManager::remove(expected));
        }
        EXPECT_EQ(c.root(), expected);
        EXPECT_TRUE(FileManager::isDirectory(expected)) << expected;
    }
}

TEST_F(SandboxTest, SetHomeMakesThePathAbsolute) {
    std::string nested = homePath() + "/nested/home/";
    Sandbox::setHome(nested);
    EXPECT_EQ(Sandbox::home(), homePath() + "/nested/home");
    EXPECT_EQ(Sandbox::cachesDirectory(), homePath() + "/nested/home/Library/Caches");
}

TEST_F(SandboxTest, DefaultHomeFromTheEnvironment) {
    struct Saved {
        const char* name;
        std::string value;
        bool had;
    };
    std::vector<Saved> saved;
    for (const char* name : {"APP_HOME", "XDG_DATA_HOME", "HOME"}) {
        const char* v = std::getenv(name);
        saved.push_back({name, v ? v : "", v != nullptr});
    }
    ::setenv("APP_HOME", (homePath() + "/app/").c_str(), 1);
    EXPECT_EQ(Sandbox::defaultHome(), homePath() + "/app");
    ::unsetenv("APP_HOME");
    ::setenv("XDG_DATA_HOME", (homePath() + "/xdg").c_str(), 1);
    EXPECT_EQ(Sandbox::defaultHome(), homePath() + "/xdg/learning_app");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", (homePath() + "/user").c_str(), 1);
    EXPECT_EQ(Sandbox::defaultHome(), homePath() + "/user/.local/share/learning_app");
    for (const auto& s : saved) s.had ? ::setenv(s.name, s.value.c_str(), 1) : ::unsetenv(s.name);

    Sandbox::setHome("");  // back to the default: no longer the test's home
    EXPECT_EQ(Sandbox::defaultHome().find(homePath()), std::string::npos);
    Sandbox::setHome(homePath());
}

}  // namespace
}  // namespace plat
