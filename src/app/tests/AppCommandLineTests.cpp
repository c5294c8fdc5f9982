#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/AppCommandLine.h"
#include "support/TestHome.h"

namespace fs = std::filesystem;

namespace {

TEST(AppCommandLine, OptionsAndTheirValues) {
    const auto parsed = AppCommandLine::parse({"--once", "--home", "/h", "--bundle", "/b", "--png", "/p.png"});
    ASSERT_TRUE(parsed.ok());
    EXPECT_TRUE(parsed->once);
    EXPECT_FALSE(parsed->help);
    EXPECT_EQ(parsed->homePath, "/h");
    EXPECT_EQ(parsed->bundlePath, "/b");
    EXPECT_EQ(parsed->pngPath, "/p.png");

    const auto none = AppCommandLine::parse({});
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none->once);
    EXPECT_FALSE(none->homePath);
    EXPECT_TRUE(AppCommandLine::parse({"-h"})->help);

    const auto joined = AppCommandLine::parse({"--home=/h=1", "--bundle=/b", "--png=/p.png"});
    ASSERT_TRUE(joined.ok());
    EXPECT_EQ(joined->homePath, "/h=1");
    EXPECT_EQ(joined->bundlePath, "/b");
    EXPECT_EQ(joined->pngPath, "/p.png");
}

TEST(AppCommandLine, BadArgumentsAreErrorsNamingThem) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--verbose"}, "unknown option --verbose"},         {{"--home"}, "option --home needs a value"},
        {{"--bundle", ""}, "option --bundle needs a value"}, {{"--once", "extra"}, "unknown option extra"},
        {{"--home="}, "option --home needs a value"},        {{"--once=yes"}, "unknown option --once=yes"},
    };
    for (const auto& [arguments, message] : cases) {
        const auto parsed = AppCommandLine::parse(arguments);
        ASSERT_FALSE(parsed.ok()) << message;
        EXPECT_EQ(parsed.error().localizedDescription(), message);
    }
}

TEST(AppCommandLine, TheBundleIsFoundAboveTheExecutable) {
    const std::string source = APP_SOURCE_DIR;
    EXPECT_EQ(AppCommandLine::bundleNear(source + "/build/default/src/app/learning_app"),
              fs::weakly_canonical(source + "/bundle").string());
    EXPECT_EQ(AppCommandLine::bundleNear("/usr/bin/true"), std::nullopt);
}

TEST(AppCommandLine, TheDefaultHomeLiesUnderTheUsersDataDirectory) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const std::string saved = savedXdg ? savedXdg : "";
    setenv("XDG_DATA_HOME", "/data/u", 1);
    EXPECT_EQ(AppCommandLine::defaultHome(), "/data/u/learning_app/home");
    unsetenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (home && *home) {
        EXPECT_EQ(AppCommandLine::defaultHome(), std::string(home) + "/.local/share/learning_app/home");
    }
    if (savedXdg) setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

}  // namespace
