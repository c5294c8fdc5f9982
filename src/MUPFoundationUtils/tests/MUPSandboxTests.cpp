#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MUPFoundationUtils/MUPSandbox.h"
#include "MUPFoundationUtils/NSBundle+MUPSandbox.h"
#include "plat/Bundle.h"
#include "plat/Sandbox.h"
#include "support/TestHome.h"

namespace fs = std::filesystem;

namespace {

// A fresh home and an application package of its own for every test.
class MUPSandboxTests : public plat::test::TestHomeFixture {
protected:
    void SetUp() override {
        package_ = (fs::path(homePath()) / "App.app").string();
        fs::create_directories(package_);
        std::ofstream(fs::path(package_) / "Info.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>CFBundleExecutable</key><string>KXP</string></dict></plist>)";
        plat::Bundle::setMainBundlePath(package_);
        MUPSandbox::resetBaseDirectoriesForTesting();
        documents_ = plat::Sandbox::documentsDirectory();
    }
    void TearDown() override {
        plat::Bundle::setMainBundlePath("");
        MUPSandbox::resetBaseDirectoriesForTesting();
    }

    static std::vector<std::string> entries(const std::string& folder) {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
        return out;
    }

    std::string package_;
    std::string documents_;
};

TEST_F(MUPSandboxTests, PerDomainPerUserFoldersExistWhereExpected) {
    const auto sandbox = MUPSandbox::sandboxWithDomain("com.qj.kxp", "0");
    const std::pair<std::string, std::string> cases[] = {
        {sandbox->docPath(), documents_ + "/com.qj.kxp/0"},
        {sandbox->docInboxPath(), documents_ + "/Inbox/com.qj.kxp/0"},
        {sandbox->libPath(), plat::Sandbox::libraryDirectory() + "/com.qj.kxp/0"},
        {sandbox->libPrefPath(), documents_ + "/Preferences/com.qj.kxp/0"},
        {sandbox->libCachePath(), plat::Sandbox::cachesDirectory() + "/com.qj.kxp/0"},
        {sandbox->tmpPath(), plat::Sandbox::temporaryDirectory() + "/com.qj.kxp/0"},
        {sandbox->appPath(), package_ + "/com.qj.kxp/0"},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(path, expected);
        EXPECT_TRUE(fs::is_directory(path)) << path;
    }
}

TEST_F(MUPSandboxTests, WithoutDomainOrUserThePathsAreTheBasesAndNothingIsMade) {
    const auto before = entries(documents_);
    EXPECT_EQ(MUPSandbox::sharedInstance()->docPath(), documents_);
    for (const auto& sandbox :
         {MUPSandbox::sandboxWithDomain("com.qj.kxp", ""), MUPSandbox::sandboxWithDomain("", "7")}) {
        EXPECT_EQ(sandbox->docPath(), documents_);
        EXPECT_EQ(sandbox->libPrefPath(), documents_ + "/Preferences");
        EXPECT_EQ(sandbox->docInboxPath(), documents_ + "/Inbox");
    }
    EXPECT_EQ(entries(documents_), before);
}

TEST_F(MUPSandboxTests, APathOnceReadStaysAndASetterReplacesIt) {
    const auto sandbox = MUPSandbox::sandboxWithDomain("com.qj.kxp", "100");
    const auto first = sandbox->docPath();
    sandbox->setUniqueUserName("200");
    EXPECT_EQ(sandbox->docPath(), first);
    EXPECT_EQ(MUPSandbox::sandboxWithDomain("com.qj.kxp", "200")->docPath(), documents_ + "/com.qj.kxp/200");
    sandbox->setDocPath("/explicit");
    EXPECT_EQ(sandbox->docPath(), "/explicit");
    EXPECT_EQ(sandbox->uniqueUserName(), "200");
    EXPECT_EQ(sandbox->domain(), "com.qj.kxp");
}

TEST_F(MUPSandboxTests, EachCallMakesANewSandboxWithEqualPaths) {
    const auto a = MUPSandbox::sandboxWithDomain("vev.ud.iverod.activity", "42");
    const auto b = MUPSandbox::sandboxWithDomain("vev.ud.iverod.activity", "42");
    EXPECT_NE(a, b);
    EXPECT_EQ(a->libCachePath(), b->libCachePath());
}

TEST_F(MUPSandboxTests, NamesThatAreNotPlainFileNamesBecomeDigests) {
    for (const auto& [domain, user] : std::vector<std::pair<std::string, std::string>>{
             {"../../escape", "0"}, {"com.qj.kxp", "../../.."}, {"a/b", "1"}, {"..", "1"}}) {
        const auto path = MUPSandbox::sandboxWithDomain(domain, user)->docPath();
        const auto relative = fs::path(path).lexically_relative(documents_);
        ASSERT_FALSE(relative.empty()) << path;
        EXPECT_NE(*relative.begin(), "..") << path;
        EXPECT_EQ(std::distance(relative.begin(), relative.end()), 2) << path;
        EXPECT_TRUE(fs::is_directory(path));
    }
}

TEST_F(MUPSandboxTests, TouchAndOriginPaths) {
    const auto sandbox = MUPSandbox::sandboxWithDomain("d", "u");
    const auto file = (fs::path(homePath()) / "plain-file").string();
    std::ofstream(file) << "x";
    EXPECT_TRUE(sandbox->touch(file));
    EXPECT_TRUE(fs::is_regular_file(file));
    const auto folder = (fs::path(homePath()) / "a" / "b" / "c").string();
    EXPECT_TRUE(sandbox->touch(folder));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(sandbox->touch(file + "/below-a-file"));

    EXPECT_FALSE(sandbox->domainPathWithOriginPath(std::nullopt).has_value());
    EXPECT_EQ(sandbox->domainPathWithOriginPath(homePath()), homePath() + "/d/u");
    EXPECT_EQ(MUPSandbox::init()->domainPathWithOriginPath(homePath()), homePath());
}

TEST_F(MUPSandboxTests, BundleDirectoryLookups) {
    EXPECT_EQ(mup_documentsDirectory(), documents_);
    EXPECT_EQ(mup_cachesDirectory(), plat::Sandbox::cachesDirectory());
    EXPECT_EQ(mup_directory(MUPSearchPathDirectory::Library), plat::Sandbox::libraryDirectory());
    EXPECT_EQ(mup_tmpDirectory(), plat::Sandbox::temporaryDirectory());
    EXPECT_EQ(mup_homeDirectory(), plat::Sandbox::home());
    const auto parent = fs::path(documents_).parent_path().string();
    EXPECT_EQ(mup_codeResourcesPath(), parent + "/KXP.app/_CodeSignature/CodeResources");
    EXPECT_EQ(mup_binaryPath(), parent + "/KXP.app/KXP");
}

}  // namespace
