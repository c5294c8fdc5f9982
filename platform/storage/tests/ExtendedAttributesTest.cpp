#include "plat/ExtendedAttributes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

#include "plat/FileManager.h"
#include "support/TestHome.h"

namespace plat {
namespace {

std::string shell(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

class ExtendedAttributesTest : public test::TestHomeFixture {
protected:
    void SetUp() override { ASSERT_TRUE(FileManager::writeFile(file, std::string_view("x"))); }
    std::string file = homePath() + "/tagged.txt";
};

TEST_F(ExtendedAttributesTest, RoundTripSeenByAnotherTool) {
    Data binary = {'a', 0, 'b', 0xFF};
    ASSERT_TRUE(ExtendedAttributes::set(file, "com.app.binary", binary));
    ASSERT_TRUE(ExtendedAttributes::set(file, "com.app.backup", dataFromString("no")));
    EXPECT_EQ(*ExtendedAttributes::get(file, "com.app.binary"), binary);
    EXPECT_EQ(*ExtendedAttributes::list(file), (std::vector<std::string>{"com.app.backup", "com.app.binary"}));

    // Stored in the "user." namespace, as another program sees it.
    EXPECT_EQ(shell("python3 -c \"import os,sys; print(os.getxattr(sys.argv[1], 'user.com.app.backup').decode())\" '" +
                    file + "'"),
              "no\n");

    ASSERT_TRUE(ExtendedAttributes::set(file, "com.app.backup", Data()));  // empty value
    EXPECT_TRUE(ExtendedAttributes::get(file, "com.app.backup")->empty());

    ASSERT_TRUE(ExtendedAttributes::remove(file, "com.app.binary"));
    EXPECT_EQ(*ExtendedAttributes::list(file), std::vector<std::string>{"com.app.backup"});
}

TEST_F(ExtendedAttributesTest, Errors) {
    auto missing = ExtendedAttributes::get(file, "absent");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code(), ENODATA);
    EXPECT_EQ(ExtendedAttributes::remove(file, "absent").error().code(), ENODATA);
    EXPECT_EQ(ExtendedAttributes::get(homePath() + "/nothing", "a").error().code(), ENOENT);
    EXPECT_EQ(ExtendedAttributes::set(file, "", Data{1}).error().code(), EINVAL);

    // procfs has no user attributes.
    auto unsupported = ExtendedAttributes::set("/proc/self/status", "a", Data{1});
    ASSERT_FALSE(unsupported);
    EXPECT_EQ(unsupported.error().code(), ENOTSUP);
    EXPECT_NE(unsupported.error().localizedDescription().find("not supported"), std::string::npos);
}

}  // namespace
}  // namespace plat
